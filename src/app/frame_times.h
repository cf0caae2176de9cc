// When each frame of the window ended, in which scene, and whether it put anything on
// screen: what the stall benchmark reads. Kept in memory and written once, at the end.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace app {

class FrameTimes {
public:
    explicit FrameTimes(std::chrono::steady_clock::time_point origin) : origin_(origin) {}

    // The frame being run put pixels on screen.
    void drew() { drew_ = true; }
    void frame_ended(const std::string& scene);
    // One line a frame: "MS SCENE DREW" (milliseconds since the origin, 1 when it drew).
    // Returns "" or what went wrong.
    std::string write(const std::string& path) const;
    // "" when `path` may be written: it does not exist or is such a listing.
    static std::string check_path(const std::string& path);

private:
    struct Frame {
        double ms;
        int scene;  // index into scenes_
        bool drew;
    };
    std::chrono::steady_clock::time_point origin_;
    std::vector<std::string> scenes_;
    std::vector<Frame> frames_;
    bool drew_ = false;
};

}  // namespace app
