/*
 * Maps an address to what the desktop should open and starts xdg-open on it as a child process.
 * Success means only that the child was started; its exit status is not looked at. The pids of
 * started children stay in a list shared by all calls under a mutex, and each call first collects
 * those that have ended.
 */
#include "platform/backends/posix/open_address.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <cstring>
#include <mutex>
#include <string>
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

std::string desktop_address(std::string_view address, const DesktopAddresses& where) {
    // An openable address that is not a web address counts as a store address here.
    if (!where.web_page.empty() && is_openable_address(address) && !is_web_address(address)) return where.web_page;
    if (const std::string page = page_of_site(address, where.site); !page.empty() && !where.pages.empty()) {
        const std::string file = where.pages + "/" + page;
        struct stat info {};
        // Without a regular file of that name the address falls through unchanged, so the page
        // opens from the web.
        if (::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return "file://" + file;
    }
    return std::string(address);
}

bool open_address_outside(std::string_view address, Log* log, const DesktopAddresses& where) {
    // Children started by earlier calls are reaped here, without blocking; only our own ones,
    // so a waitpid elsewhere in the process never loses its child.
    static std::mutex mutex;
    static std::vector<pid_t> running;
    std::lock_guard<std::mutex> lock(mutex);
    for (size_t i = 0; i < running.size();) {
        // Zero means still running; a pid (ended) or -1 (no such child) both drop the entry.
        if (::waitpid(running[i], nullptr, WNOHANG) != 0) {
            // The last pid fills the gap, so i stays put to check it next.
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
    std::string argument = desktop_address(address, where);
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    // Returns the error number itself rather than setting errno.
    const int error = ::posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        log_line(log, "services: cannot start xdg-open for " + argument + ": " + std::strerror(error), true);
        return false;
    }
    running.push_back(child);
    log_line(log, "services: opened " + std::string(address) + " with xdg-open" +
                      (argument != address ? " as " + argument : ""));
    return true;
}

}  // namespace platform
