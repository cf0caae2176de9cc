#include "platform/float_count.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

namespace platform {

namespace {
// The power of two 2^e (e within a float's normal range, so no check).
double power_of_two(int e) {
    const uint64_t bits = static_cast<uint64_t>(e + 1023) << 52;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}
// The exponent e of a positive normal float: 2^e <= v < 2^(e+1).
int exponent_of(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return static_cast<int>((bits >> 23) & 0xff) - 127;
}
// Adding in a loop, with jumps over the stretches where every addition adds the same.
FloatCount add_up(float value, float step, float target, uint64_t max_steps) {
    FloatCount c{0, value};
    while (c.steps < max_steps && target > c.value) {
        const float v = c.value, next = v + step;
        if (next == v) return {max_steps, v};
        c.value = next;
        ++c.steps;
        // Between two powers of two the floats are evenly spaced (`ulp` apart), so each sum
        // there rounds `step` to the same multiple of the spacing, unless it lies halfway.
        if (!(v >= FLT_MIN) || !(next < FLT_MAX)) continue;
        const int e = exponent_of(v);
        const double top = power_of_two(e + 1), d = static_cast<double>(next) - v, from = next;
        if (from + 4 * d >= top) continue;  // a few sums are left before the next power of two
        const double ulp = power_of_two(e - 23), q = step / ulp;
        if (q - std::floor(q) == 0.5) continue;
        // Additions from `from` on whose sums stay below `top` and start below `target`, one
        // fewer each than the quotients allow, so that no rounding of theirs counts.
        double k = std::floor((top - step - from) / d) - 1;
        if (std::isfinite(target)) k = std::fmin(k, std::floor((static_cast<double>(target) - from) / d) - 1);
        k = std::fmin(k, static_cast<double>(max_steps - c.steps));
        if (k < 1) continue;
        c.value = static_cast<float>(from + k * d);
        c.steps += static_cast<uint64_t>(k);
    }
    return c;
}

// The sums from 0 by one step, kept for the step asked for twice in a row (a fixed frame
// duration): counts that start on them are looked up.
struct Sums {
    float step = 0, asked = 0;
    std::vector<float> values{0.0f};  // values[k]: k additions from 0, each a new value
};
constexpr size_t kMostSums = size_t{1} << 16;
}  // namespace

FloatCount count_up(float value, float step, float target, uint64_t max_steps) {
    if (!(step > 0) || !std::isfinite(step) || !(target > value) || max_steps == 0) return {0, value};
    thread_local Sums sums;
    if (sums.step != step) {
        const bool again = sums.asked == step;
        sums.asked = step;
        if (!again) return add_up(value, step, target, max_steps);
        sums.step = step;
        sums.values.assign(1, 0.0f);
    }
    std::vector<float>& t = sums.values;
    auto grow = [&] {
        const float next = t.back() + step;
        if (next == t.back() || t.size() >= kMostSums) return false;
        t.push_back(next);
        return true;
    };
    while (!(t.back() >= value) && grow()) {
    }
    const auto at = std::lower_bound(t.begin(), t.end(), value);
    if (!(value >= 0) || at == t.end() || *at != value) return add_up(value, step, target, max_steps);
    const size_t from = static_cast<size_t>(at - t.begin());
    const size_t last = max_steps >= kMostSums - from ? kMostSums : from + static_cast<size_t>(max_steps);
    while (t.size() <= last && target > t.back() && grow()) {
    }
    const size_t end = std::min(last + 1, t.size());
    const auto reached = std::lower_bound(t.begin() + static_cast<std::ptrdiff_t>(from),
                                          t.begin() + static_cast<std::ptrdiff_t>(end), target);
    if (reached != t.begin() + static_cast<std::ptrdiff_t>(end)) {
        const size_t i = static_cast<size_t>(reached - t.begin());
        return {i - from, t[i]};
    }
    if (end == last + 1) return {last - from, t[last]};
    return add_up(value, step, target, max_steps);  // past the sums kept
}

}  // namespace platform
