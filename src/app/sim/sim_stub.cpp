/*
 * Both commands ignore their arguments, print one message to stderr and return 2.
 */
#include <cstdio>

#include "app/commands.h"

namespace app {
int run_sim(const Args&) {
    std::fprintf(stderr, "toon-merge sim: not built yet\n");
    return 2;
}
int run_bot(const Args&) {
    std::fprintf(stderr, "toon-merge bot: not built yet\n");
    return 2;
}
}  // namespace app
