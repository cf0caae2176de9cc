/*
 * Ignores its arguments, says on stderr that there is no window, and returns 2.
 */
#include <cstdio>

#include "app/commands.h"

namespace app {
int run_play(const Args&) {
    std::fprintf(stderr, "toon-merge play: the window is not built yet\n");
    return 2;
}
}  // namespace app
