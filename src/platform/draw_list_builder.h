// Building the draw list (draw_list.h) of the engine's current state: the world's visible
// sprites and lines of nodes active in the hierarchy, back to front (sorting order, then
// farther z first, then creation order); the interface in its walk order (image, slider,
// text of each node); the advertising overlay on top.
#pragma once

#include "platform/draw_list.h"

namespace platform {

class Engine;

void build_draw_list(const Engine& engine, DrawList& out);

}  // namespace platform
