// DialogSound: a dialog's own sound when it opens.
#include "shell/dialog_sound.h"

#include "platform/audio.h"
#include "platform/engine.h"

void DialogSound::on_enable() { platform::engine().audio().play_one_shot(source, clip); }
