// Developer log: free-text lines without levels. The player never sees them.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Log {
public:
    void write(std::string_view line);
    // Where lines go: stderr, a file, and/or an in-memory capture (the simulator reads it).
    void set_stderr(bool on) { to_stderr_ = on; }
    bool open_file(const std::string& path);  // appends; false when it cannot be opened
    void close_file();
    void set_capture(bool on) { capture_ = on; }
    // Lines captured since the previous call.
    std::vector<std::string> take_captured();
    ~Log() { close_file(); }

private:
    bool to_stderr_ = false, capture_ = false;
    std::FILE* file_ = nullptr;
    std::vector<std::string> captured_;
};

}  // namespace platform
