// SoundPlayer: the main menu's music holder.
#include "shell/music_holder.h"

#include "platform/engine.h"

using platform::engine;

void SoundPlayer::on_create() {
    if (!IsMainMenue) return;
    if (Instace) {
        engine().remove(self());  // at the end of this frame; the first holder plays on
        return;
    }
    Instace = {self()};
    engine().tree().keep_across_scene_loads(self());
}
