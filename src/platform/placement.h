// Where the portrait game sits in the picture a backend shows. A window up to 3:4 (width over
// height) shows the game over all of it; a wider one shows it in a 3:4 strip in the middle,
// with bars beside it that extend the game's background (drawn by the game, see
// render/side_bars.h). The engine's screen is the game's box, never the whole window.
#pragma once

#include "platform/math.h"

namespace platform {

// A rectangle of the picture, in pixels.
struct PixelBox {
    int x = 0, y = 0, w = 0, h = 0;
};

struct Placement {
    int window_w = 0, window_h = 0;  // the whole picture
    PixelBox game;                   // the game's screen in it
    bool has_bars() const { return game.w < window_w; }
};

// The widest shape the game is shown at: width over height.
constexpr float kWidestGame = 0.75f;

// The game's place in a window of window_w x window_h pixels (each at least 1).
Placement place_game(int window_w, int window_h);

// A point of the window in the game's screen pixels (outside the game's box in a bar).
inline Vec2 window_to_game(const Placement& p, Vec2 window_px) {
    return {window_px.x - static_cast<float>(p.game.x), window_px.y - static_cast<float>(p.game.y)};
}

}  // namespace platform
