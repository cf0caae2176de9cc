// What a player can press on screen, in screen pixels: every interactable button and every
// enabled 2D collider active in the hierarchy, in walk order, and first the close button of
// an advertisement once it can be closed. The one listing behind `play --dump-ui`, the web
// page's test hook and the tests that ask what lies where.
#pragma once

#include <string>
#include <vector>

namespace app::watch {

struct Target {
    std::string kind;  // "button" or "collider"
    std::string name;  // the node's name; AdCloseButton for an advertisement's close button
    float x = 0, y = 0, w = 0, h = 0;  // from the top left
};

std::vector<Target> screen_targets();

}  // namespace app::watch
