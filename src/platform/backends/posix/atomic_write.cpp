/*
 * Replaces a file in one step: the target is checked, the content goes to a temporary file and is
 * synced, and a rename puts it in place before the folder is synced too. Each step runs only if
 * those before it succeeded, and the result is an empty string or a message naming what failed.
 */
#include "platform/backends/posix/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

std::string error_text(int error) { return std::strerror(error); }

// The folder that holds `path`, for syncing the rename.
std::string folder_of(const std::string& path) {
    // "out/a.png" gives "out", "/a.png" gives "/", and a bare "a.png" gives ".", the current
    // folder.
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Reads up to `wanted` bytes from the start of an open file.
std::string read_head(int fd, size_t wanted) {
    std::string head(wanted, '\0');
    size_t got = 0;
    // A read may return fewer bytes than asked, so it repeats until enough have come, the file
    // ends or an error stops it. A shorter file gives a shorter head.
    while (got < wanted) {
        const ssize_t n = ::read(fd, head.data() + got, wanted - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    head.resize(got);
    return head;
}

// A write may take only part of the content; what it took is cut off the front and the rest is
// tried again. An interrupted call is simply repeated.
bool write_all(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t n = ::write(fd, content.data(), content.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        content.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

std::string check_replaceable(const std::string& path, const FileKind& kind) {
    const std::string refused = "will not replace " + path + ": ";
    if (path.empty()) return "no file name given";
    if (path.back() == '/') return refused + "the name ends in a slash, so it names a folder";
    struct stat info {};
    // lstat looks at a link itself, where stat would report the file behind it.
    if (::lstat(path.c_str(), &info) != 0) {
        // Only a missing file counts as free to write; another error, such as a folder that may
        // not be searched, is refused.
        if (errno == ENOENT) return "";
        return "cannot look at " + path + ": " + error_text(errno);
    }
    if (S_ISLNK(info.st_mode)) return refused + "it is a symbolic link";
    if (S_ISDIR(info.st_mode)) return refused + "it is a folder";
    if (!S_ISREG(info.st_mode)) return refused + "it is not a regular file (a device, pipe or socket)";
    // No blocking and no following: the name may have changed since the look above.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return "cannot read " + path + " to see what it is: " + error_text(errno);
    struct stat opened {};
    // Asks about the opened file rather than the name, so the type and the bytes checked belong to
    // the same file.
    const bool regular = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
    const std::string head = regular ? read_head(fd, kind.signature.size()) : std::string();
    ::close(fd);
    if (!regular) return refused + "it is not a regular file";
    if (head != kind.signature) return refused + "it is not a " + std::string(kind.name);
    return "";
}

std::string write_file_atomically(const std::string& path, std::string_view content, const FileKind& kind) {
    if (std::string refused = check_replaceable(path, kind); !refused.empty()) return refused;
    // Beside the target, so both names are in one folder; a rename cannot cross file systems.
    const std::string tmp = path + ".tmp";
    const std::string kept = "; " + path + " is left as it was";
    // O_EXCL also refuses a link at the temporary name instead of following it.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST)
            return "cannot create " + tmp + ": something already has that name (left by an unfinished write?)" + kept;
        return "cannot create " + tmp + ": " + error_text(errno) + kept;
    }
    const char* failed_step = nullptr;
    int error = 0;
    if (!write_all(fd, content)) failed_step = "write";
    else if (::fsync(fd) != 0) failed_step = "sync";
    // Saved at once, because the close below can overwrite errno.
    if (failed_step) error = errno;
    // The descriptor is closed even after a failure, but the earlier error is the one reported.
    if (::close(fd) != 0 && !failed_step) {
        failed_step = "close";
        error = errno;
    }
    // Comes after the sync: renamed earlier, the name could point at content that a power cut had
    // kept from the disk.
    if (!failed_step && ::rename(tmp.c_str(), path.c_str()) != 0) {
        failed_step = "rename";
        error = errno;
    }
    if (failed_step) {
        ::unlink(tmp.c_str());
        return std::string("cannot ") + failed_step + " " + tmp + ": " + error_text(error) + kept;
    }
    // The rename is only durable once the folder's entry reaches the disk.
    const std::string folder = folder_of(path);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new content is already in place from here on, so these messages say "wrote" and leave
    // out the note about the old file.
    if (dir < 0) return "wrote " + path + " but cannot open its folder to sync it: " + error_text(errno);
    const bool synced = ::fsync(dir) == 0 || errno == EINVAL;  // EINVAL: a file system without folder sync
    error = errno;
    ::close(dir);
    if (!synced) return "wrote " + path + " but cannot sync its folder: " + error_text(error);
    return "";
}

}  // namespace platform
