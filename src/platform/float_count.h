// Counting up in floats, fast-forwarded: what `value += step` (each sum rounded to a float)
// gives after many frames, found without adding frame by frame (a script that skips steps
// that only count brings its count up to date so, to the same bits).
#pragma once

#include <cstdint>

namespace platform {

struct FloatCount {
    uint64_t steps = 0;  // additions made
    float value = 0;
};

// Adds `step` to `value` at most `max_steps` times, each sum rounded to a float, and stops
// before an addition once `target > value` no longer holds. `step` is positive and finite
// (for anything else: no addition). An addition that leaves the value as it was would
// leave it so forever: the count is then `max_steps`.
FloatCount count_up(float value, float step, float target, uint64_t max_steps);

}  // namespace platform
