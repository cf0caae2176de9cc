// Writing a whole file so that a reader, a crash or a power cut only ever leaves the old file
// or the new one, and never writing through a link or over a file of another kind.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// What an existing file must be for a write to replace it: a regular file whose content
// starts with `signature`. `name` says what it is in messages ("PNG image").
struct FileKind {
    std::string_view name;
    std::string_view signature;
};

// "" when `path` does not exist or is a regular file of `kind` (not a link, folder, device or
// a file of another kind); otherwise a message naming the file and why it is not replaced.
std::string check_replaceable(const std::string& path, const FileKind& kind);

// Writes `content` as `path`: the temporary file "<path>.tmp" is created exclusively beside it
// (an existing one, or a link there, makes the write fail), synced, renamed over `path`, and
// the folder is synced so that the rename survives a power cut. `path` itself is checked with
// check_replaceable first. Returns "" on success, else a message; on failure the old file is
// as it was and no temporary file is left.
std::string write_file_atomically(const std::string& path, std::string_view content, const FileKind& kind);

}  // namespace platform
