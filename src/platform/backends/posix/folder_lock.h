// One game, one writer: the process that plays on a data folder holds an exclusive flock on
// the folder itself (no file is made for it). The lock goes with the process, also when it is
// killed, so a crash never leaves the folder locked.
#pragma once

#include <string>

namespace platform {

class FolderLock {
public:
    enum class Result { Held, Taken, Failed };
    // Tries to take the lock on `folder` without waiting: Held when this process now holds it,
    // Taken when another process does, Failed (with `why`) when the folder cannot be locked.
    Result take(const std::string& folder, std::string& why);
    ~FolderLock();
    FolderLock() = default;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace platform
