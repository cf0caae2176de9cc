/*
 * Carries out script lines one at a time on a Runner that lives as long as the session. start
 * comes first; execute then skips or parses a line, passes the command on and turns a RunError
 * into a returned message.
 */
#include "app/sim/runner.h"
#include "app/sim/script_reader.h"
#include "app/sim/sim.h"
#include "platform/engine.h"

namespace app::sim {

using platform::engine;

Session::Session(const Options& options, std::ostream& out)
    : options_(options), runner_(std::make_unique<Runner>(options, out)) {}

Session::~Session() = default;

bool Session::start(std::string& error) {
    std::optional<std::string> problem = runner_->start(options_.scene);
    if (problem) error = *problem;
    return !problem;
}

bool Session::execute(const std::string& line, std::string& error, bool& broken_rule) {
    // Skipped lines count too, so the numbers match the input.
    ++line_;
    broken_rule = false;
    if (skipped_line(line)) return true;
    Command cmd;
    if (!parse_line(line, line_, cmd, error)) return false;
    // Refused here, yet the session stays usable for a restart.
    if (app_quit() && cmd.verb != "restart" && cmd.verb != "reinstall") {
        error = cmd.verb + ": the app has quit; only a restart or a reinstall goes on";
        return false;
    }
    try {
        runner_->execute(cmd);
    } catch (const RunError& e) {
        error = cmd.verb + ": " + e.message;
        broken_rule = e.broken_rule;
        return false;
    }
    return true;
}

bool Session::app_quit() const { return engine().quit_requested(); }

}  // namespace app::sim
