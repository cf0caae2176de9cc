// What a player can press on screen (platform/screen_targets.h): the one listing behind
// `play --dump-ui`, the web page's test hook, the keyboard's focus and the tests that ask
// what lies where.
#pragma once

#include <vector>

#include "platform/screen_targets.h"

namespace app::watch {

using Target = platform::ScreenTarget;

std::vector<Target> screen_targets();

}  // namespace app::watch
