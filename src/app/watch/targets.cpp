#include "app/watch/targets.h"

namespace app::watch {

std::vector<Target> screen_targets() { return platform::screen_targets(); }

}  // namespace app::watch
