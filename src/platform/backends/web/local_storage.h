// The preference store kept in the browser's localStorage, under one key, written whole by
// each flush (one setItem, which replaces the old text at once). Bytes go one per character,
// so any byte survives. Text that cannot be parsed is kept under "<key>.corrupt-<n>".
#pragma once

#include <memory>
#include <string>

#include "platform/prefs.h"

namespace platform::web {

std::unique_ptr<PrefsStorage> local_storage(const std::string& key);

}  // namespace platform::web
