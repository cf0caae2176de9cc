/*
 * Steps a 64-bit state by a multiply and an add, and scrambles each draw out of the state before
 * the step. Both range() forms take their draws from next_u32().
 */
#include "platform/random.h"

#include <algorithm>

namespace platform {

namespace {
constexpr uint64_t kMultiplier = 6364136223846793005ULL;
constexpr uint64_t kStream = 54u;  // every game uses the same stream; the seed picks the game
}  // namespace

void Random::seed_with(uint64_t seed) {
    state_ = 0;
    inc_ = (kStream << 1u) | 1u;
    next_u32();
    state_ += seed;
    next_u32();
}

uint32_t Random::next_u32() {
    const uint64_t old = state_;
    state_ = old * kMultiplier + inc_;
    const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<uint32_t>(old >> 59u);
    // The mask makes the left shift 0 when rot is 0; a shift by 32 would be undefined.
    return (xorshifted >> rot) | (xorshifted << ((0u - rot) & 31u));
}

int Random::range(int lo, int hi_excluded) {
    if (hi_excluded <= lo) return lo;
    const auto span = static_cast<uint32_t>(static_cast<int64_t>(hi_excluded) - lo);
    // Draws below the threshold would make the low values more likely; draw again.
    const uint32_t threshold = (0u - span) % span;
    // A span of 10 has threshold 6, which leaves 4294967290 draws, 429496729 for each value.
    uint32_t r = next_u32();
    while (r < threshold) r = next_u32();
    return static_cast<int>(static_cast<int64_t>(lo) + r % span);
}

float Random::range(float lo, float hi_included) {
    const double unit = static_cast<double>(next_u32()) / 4294967295.0;  // [0, 1]
    const double value = static_cast<double>(lo) + (static_cast<double>(hi_included) - lo) * unit;
    const float low = std::min(lo, hi_included), high = std::max(lo, hi_included);
    // Rounding to float can step just past a bound.
    return std::clamp(static_cast<float>(value), low, high);
}

}  // namespace platform
