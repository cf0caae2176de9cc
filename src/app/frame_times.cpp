/*
 * Keeps one small record per ended frame in memory and at the end writes them as a text listing,
 * which replaces an existing file only when that file is such a listing itself.
 */
#include "app/frame_times.h"

#include <cstdio>

#include "platform/backends/posix/atomic_write.h"

namespace app {

namespace {
constexpr platform::FileKind kFrameTimesFile{"frame-times listing (its first line starts with \"frames \")", "frames "};
}

void FrameTimes::frame_ended(const std::string& scene) {
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - origin_).count();
    // A name is added only when the scene changes: frames in A, A, B, A store the names A, B, A
    // and the indices 0, 0, 1, 2.
    if (scenes_.empty() || scenes_.back() != scene) scenes_.push_back(scene);
    frames_.push_back(Frame{ms, static_cast<int>(scenes_.size()) - 1, drew_});
    // Cleared so that the next frame reports only its own drawing.
    drew_ = false;
}

std::string FrameTimes::write(const std::string& path) const {
    std::string out = "frames " + std::to_string(frames_.size()) + "\n";
    char line[160];
    for (const Frame& f : frames_) {
        std::snprintf(line, sizeof line, "%.3f %s %d\n", f.ms, scenes_[f.scene].c_str(), f.drew ? 1 : 0);
        out += line;
    }
    return platform::write_file_atomically(path, out, kFrameTimesFile);
}

std::string FrameTimes::check_path(const std::string& path) {
    return platform::check_replaceable(path, kFrameTimesFile);
}

}  // namespace app
