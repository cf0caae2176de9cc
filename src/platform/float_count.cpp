#include "platform/float_count.h"

#include <cfloat>
#include <cmath>

namespace platform {

FloatCount count_up(float value, float step, float target, uint64_t max_steps) {
    FloatCount c{0, value};
    if (!(step > 0) || !std::isfinite(step)) return c;
    while (c.steps < max_steps && target > c.value) {
        const float v = c.value, next = v + step;
        if (next == v) return {max_steps, v};
        c.value = next;
        ++c.steps;
        // Between two powers of two the floats are evenly spaced (`ulp` apart), so each sum
        // there rounds `step` to the same multiple of the spacing, unless it lies halfway.
        if (!(v >= FLT_MIN) || !std::isfinite(next)) continue;
        int e = 0;
        std::frexp(v, &e);
        const double top = std::ldexp(1.0, e), ulp = std::ldexp(1.0, e - 24);
        if (next >= top || std::fmod(static_cast<double>(step), ulp) * 2 == ulp) continue;
        const double d = static_cast<double>(next) - v, from = next;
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

}  // namespace platform
