// The simulator's script reader on any bytes, and the reader of the script's own notes (#!
// options, #> #? #- expectations) with the options they give. None crashes; each either
// reads the script or refuses it with a message naming the problem.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/sim/scenario_notes.h"
#include "app/sim/sim.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream script(text);
    std::vector<app::sim::Command> commands;
    std::ostringstream err;
    const bool read = app::sim::parse_script(script, commands, err);
    if (!read && err.str().rfind("toon-merge sim: ", 0) != 0) std::abort();  // refused without a message
    if (read && !err.str().empty()) std::abort();
    int previous_line = 0;
    for (const app::sim::Command& cmd : commands) {
        if (cmd.verb.empty() || cmd.line <= previous_line) std::abort();
        previous_line = cmd.line;
    }

    app::sim::ScenarioNotes notes;
    std::string error;
    const bool notes_read = app::sim::read_notes(text, notes, error);
    if (notes_read != error.empty()) std::abort();
    for (const app::sim::Expectation& e : notes.expectations)
        if (e.path.empty() || e.dump >= notes.dumps || e.line < 1) std::abort();
    std::string option_error;
    const auto options = app::sim::options_for(notes, {"-"}, option_error);
    if (!options && option_error.empty()) std::abort();  // refused without a message
    if (options && options->script != "-") std::abort();
    return 0;
}
