// The simulator's script reader: one command a line, each checked against its syntax before
// the run starts. The syntax of every command is one row of the table in script_reader.cpp.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace app::sim {

// One line of a script, checked against the command's syntax.
struct Command {
    int line = 0;
    std::string verb;
    std::vector<std::string> args;
    std::vector<int> ints;  // the integer arguments, parsed
    double seconds = 0;
};

// The longest `wait`: more would run the game for hours of frames.
constexpr double kMaxWaitSeconds = 3600;

// Reads a whole script without running it. On a bad line returns false with a message naming
// the line in `err`.
bool parse_script(std::istream& in, std::vector<Command>& commands, std::ostream& err);

// One line into a command; false with `error` set when it is not one.
bool parse_line(const std::string& raw, int line_number, Command& cmd, std::string& error);

// Blank lines (of blanks of any kind) and comments carry no command.
bool skipped_line(const std::string& raw);

}  // namespace app::sim
