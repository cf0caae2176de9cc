#include "platform/log.h"

namespace platform {

void Log::write(std::string_view line) {
    if (to_stderr_) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (file_) {
        std::fwrite(line.data(), 1, line.size(), file_);
        std::fputc('\n', file_);
        std::fflush(file_);  // a crash right after keeps the line
    }
    if (capture_) captured_.emplace_back(line);
}

bool Log::open_file(const std::string& path) {
    close_file();
    file_ = std::fopen(path.c_str(), "a");
    return file_ != nullptr;
}

void Log::close_file() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

std::vector<std::string> Log::take_captured() {
    std::vector<std::string> lines;
    lines.swap(captured_);
    return lines;
}

}  // namespace platform
