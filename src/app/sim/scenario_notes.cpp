/*
 * Turns the notes in a script's comment lines into run options and expectations, and later
 * compares those expectations with the printed dumps. read_notes counts the `dump` lines on its
 * way down the script and ties an expectation to the latest one above it. options_for puts the
 * script's options in front of the command line's, and unmet_expectations uses the stored dump
 * index to pick the output line to test. The dumps must therefore come in the order they were
 * printed.
 */
#include "app/sim/scenario_notes.h"

#include <sstream>

#include "app/sim/json_path.h"

namespace app::sim {

bool read_notes(const std::string& script, ScenarioNotes& notes, std::string& error) {
    notes = ScenarioNotes{};
    error.clear();
    std::istringstream lines(script);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first == "#!") {
            for (std::string w; words >> w;) notes.options.push_back(w);
        } else if (first == "dump") {
            ++notes.dumps;
        } else if (first == "#>" || first == "#?" || first == "#-") {
            Expectation e;
            e.line = number;
            // The first word has two characters here, so its second one is the kind: '>', '?' or
            // '-'.
            e.kind = first[1];
            words >> e.path;
            std::getline(words, e.value);
            // The first note that cannot be read is told; the options are read on.
            const std::string where = "line " + std::to_string(number) + ": " + first + " ";
            if (!error.empty()) continue;
            if (notes.dumps == 0) {
                error = where + "comes before any dump";
            } else if (e.path.empty() || (e.kind == '>' && json_path::compact(e.value).empty())) {
                error = where + (e.kind == '>' ? "needs a PATH and a VALUE" : "needs a PATH");
            } else {
                // dumps is at least 1 here, so the subtraction cannot wrap. Below the second
                // `dump` line the index is 1.
                e.dump = notes.dumps - 1;
                notes.expectations.push_back(e);
            }
        }
    }
    return error.empty();
}

std::optional<Options> options_for(const ScenarioNotes& notes, const std::vector<std::string>& command_line,
                                   std::string& error) {
    if (!notes.options.empty()) {
        // The script's own options must make sense alone.
        if (!parse_options(notes.options, error, /*with_script=*/false)) {
            // parse_options fails with an empty error for --help alone, which makes no sense
            // inside a script.
            error = "the script's #! options: " + (error.empty() ? std::string("--help is not one of them") : error);
            return std::nullopt;
        }
    }
    std::vector<std::string> all = notes.options;
    // The command line goes last because parse_options overwrites on repetition: `--seed 1`
    // followed by `--seed 2` gives 2.
    all.insert(all.end(), command_line.begin(), command_line.end());
    return parse_options(all, error);
}

std::vector<std::string> unmet_expectations(const ScenarioNotes& notes, const std::vector<std::string>& dumps) {
    std::vector<std::string> unmet;
    for (const Expectation& e : notes.expectations) {
        const std::string where = "line " + std::to_string(e.line) + ": " + e.path + ": ";
        // A run that quits early prints fewer dumps than the script asks for. Index 2 with two
        // dumps printed is told as dump 3.
        if (e.dump >= dumps.size()) {
            unmet.push_back(where + "dump " + std::to_string(e.dump + 1) + " was never printed (the run printed " +
                            std::to_string(dumps.size()) + ")");
            continue;
        }
        const std::optional<std::string> got = json_path::at(dumps[e.dump], e.path);
        if (e.kind == '-') {
            if (got) unmet.push_back(where + "expected no value, got " + json_path::compact(*got));
        } else if (!got) {
            unmet.push_back(where + "expected " + (e.kind == '?' ? "a value" : json_path::compact(e.value)) +
                            ", got none");
        } else if (e.kind == '>' && json_path::compact(*got) != json_path::compact(e.value)) {
            unmet.push_back(where + "expected " + json_path::compact(e.value) + ", got " + json_path::compact(*got));
        }
    }
    return unmet;
}

}  // namespace app::sim
