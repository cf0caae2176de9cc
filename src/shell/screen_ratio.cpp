#include "shell/screen_ratio.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/view.h"

namespace {
// Round half to even without depending on the floating-point rounding mode.
float round_half_even(float x) {
    const float below = std::floor(x);
    const float fraction = x - below;  // exact for floats of this size
    if (fraction > 0.5f) return below + 1.0f;
    if (fraction < 0.5f) return below;
    return std::fmod(below, 2.0f) == 0.0f ? below : below + 1.0f;
}
}  // namespace

float ScreenRatioKey(int width, int height) {
    if (height <= 0) return 0.0f;
    const float ratio = static_cast<float>(width) / static_cast<float>(height);
    const float percent = ratio * 100.0f;
    return round_half_even(percent) / 100.0f;
}

float CurrentScreenRatioKey() {
    const platform::Screen& s = platform::engine().view().screen();
    return ScreenRatioKey(s.width, s.height);
}
