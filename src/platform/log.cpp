/*
 * Sends each line to a terminal stream, a file and a memory capture, each switched on separately.
 * write and warn both go through add, which picks the places, and to_file writes the line either
 * raw or, for a run's file, stamped and within a size limit. Whether stamp_ is set tells the two
 * kinds of file apart, so close_file clears it and both ways of opening a file call that first.
 */
#include "platform/log.h"

#include <chrono>
#include <ctime>
#include <filesystem>

namespace platform {

namespace {

// "2026-05-01 14:03:07.250 ", local time.
std::string time_stamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    // The date and time take 19 characters and the milliseconds with dot and space 5, so 24 and
    // the terminator fit.
    char text[40];
    const size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    std::snprintf(text + n, sizeof text - n, ".%03d ", static_cast<int>(ms));
    return text;
}

}  // namespace

void Log::write(std::string_view line) { add(line, false); }

void Log::warn(std::string_view line) { add(line, true); }

void Log::add(std::string_view line, bool warning) {
    if (terminal_ == Terminal::Everything || (warning && terminal_ == Terminal::Warnings)) {
        std::fwrite(line.data(), 1, line.size(), terminal_stream_);
        std::fputc('\n', terminal_stream_);
    }
    if (file_) to_file(line, warning);
    if (capture_) {
        // The index the line is about to get, so it is noted before the append. The indices
        // therefore ascend, which hand_captured_to relies on.
        if (warning) captured_warnings_.push_back(captured_.size());
        captured_.emplace_back(line);
    }
}

void Log::to_file(std::string_view line, bool warning) {
    if (!stamp_) {
        std::fwrite(line.data(), 1, line.size(), file_);
        std::fputc('\n', file_);
        std::fflush(file_);  // a crash right after keeps the line
        return;
    }
    if (file_full_) return;
    std::string text = stamp_();
    if (warning) text += "warning: ";
    text.append(line);
    text += '\n';
    // With a limit of 1024 and 1000 bytes held, a 30-byte line is replaced by the notice. After
    // that even shorter lines that would fit are dropped.
    if (file_bytes_ + text.size() > most_bytes_) {
        file_full_ = true;
        text = stamp_() + "log: this file is full (" + std::to_string(most_bytes_ / 1024) +
               " KiB); no more lines are kept in it\n";
    }
    std::fwrite(text.data(), 1, text.size(), file_);
    std::fflush(file_);
    file_bytes_ += text.size();
}

void Log::set_terminal(Terminal shows, std::FILE* stream) {
    terminal_ = shows;
    terminal_stream_ = stream ? stream : stderr;
}

bool Log::open_file(const std::string& path) {
    close_file();
    file_ = std::fopen(path.c_str(), "a");
    return file_ != nullptr;
}

bool Log::start_run_file(const std::string& path, std::string_view first_line, size_t most_bytes) {
    close_file();
    std::error_code ec;
    // If the rename fails, the open below still empties the old file; ec is kept so that the new
    // log can say so.
    if (std::filesystem::exists(path, ec)) std::filesystem::rename(path, path + ".1", ec);
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) return false;
    stamp_ = time_stamp;
    most_bytes_ = most_bytes;
    // Straight to the file: neither this line nor the warning below reaches the terminal or the
    // capture. stamp_ and the limit must be set by now.
    to_file(first_line, false);
    if (ec) to_file("log: the log of the run before could not be kept as " + path + ".1: " + ec.message(), true);
    return true;
}

void Log::close_file() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    stamp_ = nullptr;
    file_full_ = false;
    file_bytes_ = 0;
}

std::vector<std::string> Log::take_captured() {
    std::vector<std::string> lines;
    lines.swap(captured_);
    captured_warnings_.clear();
    return lines;
}

void Log::hand_captured_to(Log& to) {
    const std::vector<size_t> warnings = std::move(captured_warnings_);
    captured_warnings_.clear();
    size_t next = 0;
    const std::vector<std::string> lines = take_captured();
    for (size_t i = 0; i < lines.size(); ++i) {
        const bool warning = next < warnings.size() && warnings[next] == i;
        if (warning) ++next;
        to.add(lines[i], warning);
    }
}

}  // namespace platform
