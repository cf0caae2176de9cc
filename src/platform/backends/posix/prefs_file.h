// The preference store kept in a file, as the desktop game and the tools keep it: replaced
// atomically on every flush (atomic_write.h), and only when the file there is a preference
// file; a file that cannot be read or parsed is renamed to "<path>.corrupt-<n>".
#pragma once

#include <memory>
#include <string>

#include "platform/prefs.h"

namespace platform {

// The storage of the file at `path` (it need not exist yet).
std::unique_ptr<PrefsStorage> prefs_file(const std::string& path);

}  // namespace platform
