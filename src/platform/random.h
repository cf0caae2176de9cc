// The one seedable random generator of the process (PCG32). A given seed replays a game.
#pragma once

#include <cstdint>

namespace platform {

class Random {
public:
    explicit Random(uint64_t seed = 1) { seed_with(seed); }
    void seed_with(uint64_t seed);
    uint32_t next_u32();
    // Whole number in [lo, hi_excluded); returns lo when the range is empty.
    int range(int lo, int hi_excluded);
    // Real number in [lo, hi], both bounds included.
    float range(float lo, float hi_included);

private:
    uint64_t state_ = 0, inc_ = 0;
};

}  // namespace platform
