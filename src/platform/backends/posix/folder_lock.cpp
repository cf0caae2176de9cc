/*
 * Takes a non-blocking exclusive flock on a directory and keeps the descriptor in fd_, since
 * closing it in the destructor is what gives the lock up.
 */
#include "platform/backends/posix/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace platform {

FolderLock::Result FolderLock::take(const std::string& folder, std::string& why) {
    if (fd_ >= 0) return Result::Held;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        why = "cannot open the folder " + folder + ": " + std::strerror(errno);
        return Result::Failed;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // A signal cut the call short; the descriptor is still good, so try again.
        if (errno == EINTR) continue;
        // Saved first because close() may overwrite errno.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) return Result::Taken;
        why = "cannot lock the folder " + folder + ": " + std::strerror(error);
        return Result::Failed;
    }
    fd_ = fd;
    return Result::Held;
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace platform
