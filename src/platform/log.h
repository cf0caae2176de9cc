// Developer log: free-text lines, the game's diagnostic lines among them. The player never
// sees them; a warning (something wrong or missing: no sound, a file that cannot be
// written) is a line a terminal shows.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Log {
public:
    void write(std::string_view line);
    void warn(std::string_view line);

    // What a terminal (stderr, or the stream given) shows: nothing (the default), warnings
    // only, or every line.
    enum class Terminal { Nothing, Warnings, Everything };
    void set_terminal(Terminal shows, std::FILE* stream = stderr);
    // A file that gets every line appended as it is; false when it cannot be opened.
    bool open_file(const std::string& path);
    // The log of one run of the game: the file of the run before is kept as "<path>.1" (the
    // one before that goes), every line is stamped with the local date and time (a warning
    // also says so), the first is `first_line`, and once the file holds most_bytes it takes
    // one last line that says so and nothing more. False when it cannot be opened.
    static constexpr size_t kRunFileBytes = 1 << 20;
    bool start_run_file(const std::string& path, std::string_view first_line, size_t most_bytes = kRunFileBytes);
    void close_file();
    // An in-memory capture of every line, as written (the simulator and the tests read it).
    void set_capture(bool on) { capture_ = on; }
    // Lines captured since the previous call.
    std::vector<std::string> take_captured();
    // Writes the lines captured so far to `to`, warnings as warnings, and forgets them.
    void hand_captured_to(Log& to);
    ~Log() { close_file(); }

private:
    void add(std::string_view line, bool warning);
    void to_file(std::string_view line, bool warning);

    Terminal terminal_ = Terminal::Nothing;
    std::FILE* terminal_stream_ = stderr;
    bool capture_ = false;
    std::FILE* file_ = nullptr;
    // A run's file: stamped lines, bounded. Only start_run_file sets it, so that a program
    // without a run file (the web) links no calendar or time zone code.
    std::string (*stamp_)() = nullptr;
    size_t file_bytes_ = 0, most_bytes_ = 0;
    bool file_full_ = false;
    std::vector<std::string> captured_;
    std::vector<size_t> captured_warnings_;  // which of captured_ are warnings
};

}  // namespace platform
