#include "platform/backends/posix/prefs_file.h"

#include <sys/stat.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/backends/posix/atomic_write.h"
#include "platform/log.h"

namespace platform {

namespace {

// A flush replaces only a file that starts as every file it writes does.
constexpr FileKind kPrefsFile{"preference file", Prefs::kFirstLine};

void log_line(Log* log, const std::string& line) {
    if (log) log->write(line);
}
void log_warning(Log* log, const std::string& line) {
    if (log) log->warn(line);
}

// Follows links and takes any failure of stat as absence, so a link whose target is gone counts as
// not there.
bool file_exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

bool is_regular_file_itself(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The file a flush replaces: the store's own name, or, when that is a symbolic link (dotfiles
// kept by a link manager), the regular file it leads to, replaced in its own folder. "" with
// `why` set when the link leads to nothing of the kind.
std::string file_to_replace(const std::string& path, std::string& why) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) {
        why = "will not replace " + path + ": it is a symbolic link that leads nowhere (" + std::strerror(errno) + ")";
        return "";
    }
    std::string target(resolved);
    std::free(resolved);
    if (!is_regular_file_itself(target)) {
        why = "will not replace " + path + ": it is a symbolic link to " + target + ", which is not a regular file";
        return "";
    }
    return target;
}

class PrefsFile : public PrefsStorage {
public:
    explicit PrefsFile(std::string path) : path_(std::move(path)) {}

    Found load(std::string& bytes, Log* log) override {
        // A temporary file left by a crash before its rename is incomplete; the file itself holds.
        std::string ignored;
        const std::string replaced = file_to_replace(path_, ignored);
        const std::string tmp = (replaced.empty() ? path_ : replaced) + ".tmp";
        if (file_exists(tmp)) {
            if (std::remove(tmp.c_str()) == 0) {
                log_line(log, "prefs: deleted the leftover " + tmp + " of an unfinished write");
            } else {
                log_warning(log, "prefs: cannot delete the leftover " + tmp + ": " + std::strerror(errno));
            }
        }
        std::FILE* file = std::fopen(path_.c_str(), "rb");
        if (!file) return errno == ENOENT ? Found::Nothing : Found::Unreadable;
        bytes.clear();
        char buffer[4096];
        size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
        const bool failed = std::ferror(file) != 0;
        std::fclose(file);
        return failed ? Found::Unreadable : Found::Bytes;
    }

    void set_aside(const char* problem, Log* log) override {
        for (int n = 1; n <= 1000; ++n) {
            const std::string aside = path_ + ".corrupt-" + std::to_string(n);
            if (file_exists(aside)) continue;
            if (std::rename(path_.c_str(), aside.c_str()) == 0) {
                log_warning(log, "prefs: " + path_ + " " + problem + "; moved it to " + aside +
                                     " and started with empty preferences");
            } else {
                log_warning(log, "prefs: " + path_ + " " + problem + " and cannot be moved to " + aside + " (" +
                                     std::strerror(errno) + "); started with empty preferences");
            }
            return;
        }
        log_warning(log, "prefs: " + path_ + " " + problem +
                             "; no free .corrupt-<n> name to move it to; started with empty preferences");
    }

    std::string persist(const std::string& bytes) override {
        std::string why;
        const std::string file = file_to_replace(path_, why);
        if (file.empty()) return why;
        // The game holds its folder (one writer): a temporary file there is the leftover of a
        // write of its own that was cut short, and goes; anything but a regular file stays.
        if (const std::string tmp = file + ".tmp"; is_regular_file_itself(tmp)) std::remove(tmp.c_str());
        return write_file_atomically(file, bytes, kPrefsFile);
    }

private:
    std::string path_;
};

}  // namespace

std::unique_ptr<PrefsStorage> prefs_file(const std::string& path) { return std::make_unique<PrefsFile>(path); }

}  // namespace platform
