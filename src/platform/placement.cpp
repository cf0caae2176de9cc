#include "platform/placement.h"

#include <algorithm>
#include <cmath>

namespace platform {

Placement place_game(int window_w, int window_h) {
    Placement p;
    p.window_w = std::max(1, window_w);
    p.window_h = std::max(1, window_h);
    const int widest = std::max(1, static_cast<int>(std::lround(static_cast<double>(p.window_h) * kWidestGame)));
    p.game.w = std::min(p.window_w, widest);
    p.game.h = p.window_h;
    p.game.x = (p.window_w - p.game.w) / 2;  // an odd pixel left over goes to the right bar
    return p;
}

}  // namespace platform
