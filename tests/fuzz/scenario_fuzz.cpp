// The simulator's script reader on any bytes. It never crashes; it either reads every line
// into a command or refuses the script with a message naming the problem.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/sim/sim.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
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
    return 0;
}
