// The game's icon, drawn by code at any size: the desktop's icon theme, the window, the web
// page's manifest. One drawing for all of them, so they always look alike.
#pragma once

#include "render/canvas.h"

namespace content {

// Square icon of size x size pixels (1 to 4096). The plain icon is a rounded tile on a clear
// background; the maskable one (for launchers that cut their own shape) fills the whole
// square and keeps the toon inside the middle circle of 80 % of the side that every mask
// leaves whole.
render::Image draw_app_icon(int size, bool maskable = false);

constexpr int kMaxIconSize = 4096;

}  // namespace content
