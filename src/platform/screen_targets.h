// What a player can press on screen, in screen pixels: every interactable button and every
// enabled 2D collider active in the hierarchy, in walk order, and first the close button of
// an advertisement once it can be closed. With `sliders`, the sliders too, in their place in
// the walk (the keyboard's focus moves over them).
#pragma once

#include <string>
#include <vector>

#include "platform/node_ref.h"

namespace platform {

struct ScreenTarget {
    std::string kind;                  // "button", "collider" or "slider"
    std::string name;                  // the node's name; AdCloseButton for an advertisement's close button
    float x = 0, y = 0, w = 0, h = 0;  // from the top left
    NodeRef node;                      // none for the advertisement's close button
};

std::vector<ScreenTarget> screen_targets(bool sliders = false);

}  // namespace platform
