// The scenario simulator: the game headless on the fixed clock, driven by a script of one
// command a line, printing the state as one line of JSON at every `dump`.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace app::sim {

struct Options {
    std::optional<std::string> prefs_file;  // none: an empty store that is never written
    uint64_t seed = 1;
    double dt = 1.0 / 60.0;
    std::string scene = "Splash";  // the first scene in build order
    int columns = 5, rows = 8;
    int screen_width = 1080, screen_height = 1920;  // pixels
    std::string script = "-";  // a path, or "-" for standard input
};

// Parses the command line after "sim". On a bad option returns nullopt with `error` set;
// with --help returns nullopt and leaves `error` empty.
std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error);
void print_help(std::ostream& out);

// Runs a script. Dumps go to `out`, messages to `err`. 0 on success; 1 when a line of the
// script is bad or cannot be carried out (the message names the line).
int run(const Options& options, std::istream& script, std::ostream& out, std::ostream& err);

}  // namespace app::sim
