// Placeholder until the shell's scenes exist: the splash goes straight to the play scene.
#include "content/scenes.h"

namespace content {
void build_splash_scene() {}
void build_main_menu_scene() {}
}  // namespace content
