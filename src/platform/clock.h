// The frame clock: game time, the current frame's duration and its number. It advances once
// per frame by what the backend passes (a fixed step in tests and the simulator).
#pragma once

#include <cstdint>

namespace platform {

struct Clock {
    double now = 0;                           // seconds of game time
    double dt = 0;                            // duration of the current frame
    uint64_t frame = 0;                       // number of the current frame, 1 in the first
    static constexpr double kEpsilon = 1e-6;  // a wait of 0.2 s is due after 12 frames of 1/60

    void advance(double seconds) {
        dt = seconds;
        now += seconds;
        ++frame;
    }
};

}  // namespace platform
