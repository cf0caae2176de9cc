// The monkey: random player actions fed to the game headless on the fixed clock, with the
// game's rules checked after every frame (app/watch). Every action is one line of a
// scenario script carried out by the simulator, so a finding replays exactly with
// `toon-merge sim`: the script it prints carries the options of the replay (`#! --rules ...`).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/watch/watch.h"

namespace app::monkey {

struct Options {
    long long actions = 10000;
    uint64_t seed = 1;
    int columns = 5, rows = 8;
};

struct Report {
    long long actions = 0;  // carried out, the failing one included
    long long frames = 0;   // over every process
    double game_seconds = 0;
    int restarts = 0;
    long long shots = 0;                             // shots and holder taps tried
    std::map<std::string, long long> scene_actions;  // actions that ended in each scene
    int game_overs = 0, great_jobs = 0;              // reached
    int best_toon = 0;                               // the highest toon number on a board
    std::optional<std::string> finding;              // what went wrong, as the simulator words it
    bool broken_rule = false;                        // the finding is a rule of the game, not a refused line
    std::vector<std::string> script;                 // every action, in order, with a comment line
                                                     // before each tap on a button naming it
};

// Runs the monkey; it stops at the first finding. `extra_rule` is checked with the game's.
Report run(const Options& options, const watch::Watch::Rule& extra_rule = {});

// The options of `toon-merge sim` that replay a run of these options.
std::string replay_options(const Options& options);
// A finding as a scenario script: what broke, how to replay it, then every action.
std::string replay_script(const Options& options, const Report& report);

// Parses the command line after "monkey"; nullopt with `error` set on a bad option, with it
// empty for --help.
std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error);
void print_help(std::ostream& out);

}  // namespace app::monkey
