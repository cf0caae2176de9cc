// The notes a scenario script carries for itself, in comment lines the simulator's reader
// skips, so that one file holds a whole run and what it must show:
//   #! --board 4x5        options for the run (the command line's win over them)
//   #> PATH VALUE         the latest dump above holds VALUE (JSON) at PATH ("board.2", ...)
//   #? PATH               the latest dump above has a value at PATH ("holder.0": a toon waits)
//   #- PATH               the latest dump above has no value at PATH
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/sim/sim.h"

namespace app::sim {

struct Expectation {
    int line = 0;     // in the script
    size_t dump = 0;  // the dump it checks: 0 for the script's first `dump`
    char kind = '>';  // '>' VALUE at PATH, '?' some value at PATH, '-' no value at PATH
    std::string path, value;
};

struct ScenarioNotes {
    std::vector<std::string> options;  // the words of the `#!` lines, in order
    std::vector<Expectation> expectations;
    size_t dumps = 0;  // `dump` lines
};

// Reads the notes of a script's text. On an expectation that cannot be read (before any
// dump, or without a path) returns false with `error` naming its line; the options and the
// dumps are read whole all the same.
bool read_notes(const std::string& script, ScenarioNotes& notes, std::string& error);

// The simulator's options for a script: its own `#!` options, then those of the command line
// (which name the script), so that an option given on both takes the command line's value.
// On a bad option returns nullopt with `error` set; with --help on the command line returns
// nullopt and leaves `error` empty.
std::optional<Options> options_for(const ScenarioNotes& notes, const std::vector<std::string>& command_line,
                                   std::string& error);

// The expectations that the run's dumps (one line of JSON each, in order) do not meet, one
// message each: "line 12: board.2: expected [0,2], got [0,4]".
std::vector<std::string> unmet_expectations(const ScenarioNotes& notes, const std::vector<std::string>& dumps);

}  // namespace app::sim
