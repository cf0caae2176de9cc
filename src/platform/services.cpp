#include "platform/services.h"

#include <array>
#include <cctype>
#include <cstdio>

#include "platform/log.h"

#ifndef __EMSCRIPTEN__
#include <cstring>
#include <mutex>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;
#endif

namespace platform {

namespace {

bool starts_with_scheme(std::string_view address, std::string_view scheme) {
    if (address.size() < scheme.size()) return false;
    for (size_t i = 0; i < scheme.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(address[i])) != scheme[i]) return false;
    }
    return true;
}

// The address as a log can show it: bytes outside printable ASCII become \xNN.
std::string printable(std::string_view address) {
    std::string out;
    for (char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f) {
            out += c;
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", byte);
            out += code;
        }
    }
    return out;
}

void log_line(Log* log, const std::string& line) {
    if (log) log->write(line);
}

}  // namespace

bool is_openable_address(std::string_view address) {
    constexpr std::array<std::string_view, 3> kSchemes = {"http://", "https://", "market://"};
    bool scheme_ok = false;
    for (std::string_view scheme : kSchemes) {
        if (starts_with_scheme(address, scheme) && address.size() > scheme.size()) scheme_ok = true;
    }
    if (!scheme_ok) return false;
    for (char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7f) return false;  // controls, space, DEL, non-ASCII
    }
    return true;
}

#ifdef __EMSCRIPTEN__

bool open_address_outside(std::string_view address, Log* log) {
    log_line(log, "services: not opened here, the web backend opens addresses: " + printable(address));
    return false;
}

#else

bool open_address_outside(std::string_view address, Log* log) {
    // Children started by earlier calls are reaped here, without blocking; only our own ones,
    // so a waitpid elsewhere in the process never loses its child.
    static std::mutex mutex;
    static std::vector<pid_t> running;
    std::lock_guard<std::mutex> lock(mutex);
    for (size_t i = 0; i < running.size();) {
        if (::waitpid(running[i], nullptr, WNOHANG) != 0) {
            running[i] = running.back();
            running.pop_back();
        } else {
            ++i;
        }
    }

    if (!is_openable_address(address)) {
        log_line(log, "refused to open address: " + printable(address));
        return false;
    }
    // The address goes to xdg-open as one argument, never through a shell.
    std::string program = "xdg-open";
    std::string argument(address);
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    const int error = ::posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        log_line(log, "services: cannot start xdg-open for " + argument + ": " + std::strerror(error));
        return false;
    }
    running.push_back(child);
    log_line(log, "services: opened " + argument + " with xdg-open");
    return true;
}

#endif

}  // namespace platform
