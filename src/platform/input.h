// Input of one frame, filled by the backend before the frame runs.
#pragma once

#include <vector>

#include "platform/math.h"

namespace platform {

constexpr int kBackKey = 27;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int id = 0;
    Vec2 position;  // screen pixels, origin top left
    TouchPhase phase = TouchPhase::Began;
};

struct InputState {
    Vec2 pointer;               // primary pointer, screen pixels, origin top left
    bool pointer_present = true;  // false: the pointer is outside the screen
    bool pointer_down = false;  // went down in this frame
    bool pointer_up = false;    // was released in this frame
    bool pointer_held = false;  // is down
    std::vector<Touch> touches;
    std::vector<int> keys_down;  // key codes that went down in this frame
};

}  // namespace platform
