// The scenario simulator: the game headless on the fixed clock, driven by a script of one
// command a line, printing the state as one line of JSON at every `dump`.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/sim/script_reader.h"

namespace app::sim {

struct Options {
    std::optional<std::string> prefs_file;  // none: an empty store that is never written
    uint64_t seed = 1;
    double dt = 1.0 / 60.0;
    std::string scene = "Splash";  // the first scene in build order
    int columns = 5, rows = 8;
    int screen_width = 1080, screen_height = 1920;  // pixels
    std::string script = "-";                       // a path, or "-" for standard input
    bool rules = false;                             // the game's rules after every frame (app/watch)
    std::function<std::string()> extra_rule;        // with rules: one more rule (tests)
    bool dumps = true;   // false: no `dump` is read (the monkey), so no sound or log line is kept for one
    bool check = false;  // the script's expectations (#> #? #-) checked after the run
};

// Parses the command line after "sim". On a bad option returns nullopt with `error` set;
// with --help returns nullopt and leaves `error` empty. Without `with_script`, the options
// alone: a word that is no option's value is refused.
std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error, bool with_script = true);
void print_help(std::ostream& out);

// Runs a script. Dumps go to `out`, messages to `err`. 0 on success; 1 when a line of the
// script is bad or cannot be carried out, 3 when a rule of --rules broke (the message names
// the line); 2 when the run cannot start.
int run(const Options& options, std::istream& script, std::ostream& out, std::ostream& err);

class Runner;

// A run fed one script line at a time, as a tool that decides its next line from the state
// of the game (the monkey) drives it. The game starts as `run` starts it.
class Session {
public:
    Session(const Options& options, std::ostream& out);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Starts the game; false with `error` set when it cannot start.
    bool start(std::string& error);
    // Carries out one line (blank and comment lines do nothing). False with `error` set
    // ("VERB: what went wrong") when the line is bad, cannot be carried out or breaks a rule;
    // `broken_rule` tells the last apart.
    bool execute(const std::string& line, std::string& error, bool& broken_rule);
    // The app has quit: only a restart goes on.
    bool app_quit() const;

private:
    const Options options_;
    std::unique_ptr<Runner> runner_;
    int line_ = 0;
};

}  // namespace app::sim
