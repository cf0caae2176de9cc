// The simulator's entry: a whole script read, run and, with --check, checked.
#include "app/sim/sim.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "app/commands.h"
#include "app/sim/runner.h"
#include "app/sim/scenario_notes.h"
#include "app/sim/script_reader.h"
#include "platform/engine.h"

namespace app::sim {

namespace {

using platform::engine;

// Carries out the commands on a fresh game: 0, or the exit code of what stopped the run.
int run_commands(const Options& options, const std::vector<Command>& commands, std::ostream& out, std::ostream& err) {
    Runner runner(options, out);
    if (std::optional<std::string> problem = runner.start(options.scene)) {
        err << "toon-merge sim: " << *problem << "\n";
        return 2;
    }
    for (const Command& cmd : commands) {
        // Once the app has quit, only a restart goes on.
        if (engine().quit_requested() && cmd.verb != "restart" && cmd.verb != "reinstall") break;
        try {
            runner.execute(cmd);
        } catch (const RunError& error) {
            err << "toon-merge sim: line " << cmd.line << ": " << cmd.verb << ": " << error.message << "\n";
            return error.broken_rule ? 3 : 1;
        }
    }
    if (std::optional<std::string> problem = runner.failed_last_write()) {
        err << "toon-merge sim: " << *problem << "\n";
        return 5;
    }
    return 0;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

int run(const Options& options, std::istream& script, std::ostream& out, std::ostream& err) {
    const std::string text{std::istreambuf_iterator<char>(script), std::istreambuf_iterator<char>()};
    if (script.bad()) {
        err << "toon-merge sim: the script could not be read\n";
        return 1;
    }
    std::vector<Command> commands;
    std::istringstream lines(text);
    if (!parse_script(lines, commands, err)) return 1;
    if (!options.check) return run_commands(options, commands, out, err);

    ScenarioNotes notes;
    std::string problem;
    if (!read_notes(text, notes, problem)) {
        err << "toon-merge sim: " << problem << "\n";
        return 2;
    }
    if (notes.expectations.empty()) {
        err << "toon-merge sim: --check: the script has no expectations (#>, #? or #- lines)\n";
        return 2;
    }
    std::ostringstream dumps;
    const int code = run_commands(options, commands, dumps, err);
    out << dumps.str();
    out.flush();
    if (code != 0) return code;
    const std::vector<std::string> unmet = unmet_expectations(notes, lines_of(dumps.str()));
    for (const std::string& message : unmet) err << "toon-merge sim: " << message << "\n";
    const size_t all = notes.expectations.size();
    if (unmet.empty()) {
        err << "toon-merge sim: "
            << (all == 1 ? "the expectation is" : "all " + std::to_string(all) + " expectations are") << " met\n";
        return 0;
    }
    err << "toon-merge sim: " << unmet.size() << " of " << all << " expectations not met\n";
    return 4;
}

}  // namespace app::sim

namespace app {

int run_sim(const Args& args) {
    std::string error;
    const std::optional<sim::Options> given = sim::parse_options(args, error);
    if (!given) {
        if (error.empty()) {
            sim::print_help(std::cout);
            return 0;
        }
        std::cerr << "toon-merge sim: " << error << "\n(toon-merge sim --help for the options)\n";
        return 2;
    }
    const std::string& path = given->script;
    std::string text;
    if (path == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        std::error_code ec;
        std::ifstream file;
        if (!std::filesystem::is_directory(path, ec)) file.open(path, std::ios::binary);
        if (!file.is_open() || !file) {
            std::cerr << "toon-merge sim: cannot read the script '" << path << "'\n";
            return 2;
        }
        text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    // The script's own #! options, then the command line's.
    sim::ScenarioNotes notes;
    std::string unread;  // told by --check, which needs the expectations
    sim::read_notes(text, notes, unread);
    const std::optional<sim::Options> options = sim::options_for(notes, args, error);
    if (!options) {
        std::cerr << "toon-merge sim: " << error << "\n";
        return 2;
    }
    std::istringstream script(text);
    return sim::run(*options, script, std::cout, std::cerr);
}

}  // namespace app
