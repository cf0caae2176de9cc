#include "platform/backends/posix/open_address.h"

#include <cstring>
#include <mutex>
#include <spawn.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <vector>

#include "platform/log.h"
#include "platform/services.h"

extern char** environ;

namespace platform {

namespace {
void log_line(Log* log, const std::string& line, bool warning = false) {
    if (!log) return;
    if (warning) log->warn(line);
    else log->write(line);
}
}  // namespace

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
        log_line(log, "refused to open address: " + printable_address(address), true);
        return false;
    }
    // The address goes to xdg-open as one argument, never through a shell.
    std::string program = "xdg-open";
    std::string argument(address);
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    const int error = ::posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        log_line(log, "services: cannot start xdg-open for " + argument + ": " + std::strerror(error), true);
        return false;
    }
    running.push_back(child);
    log_line(log, "services: opened " + argument + " with xdg-open");
    return true;
}

}  // namespace platform
