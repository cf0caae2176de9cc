// Placeholder until the shell adds its parts to the play scene.
#include "content/scenes.h"

namespace content {
void build_play_scene_shell(const PlaySceneParts&) {}
}  // namespace content
