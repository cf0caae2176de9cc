// DialogSound: a dialog's own sound, played once on its audio source each time the dialog
// opens (the great-job dialog's "GreatJobSound", the game-over dialog's "GameOverSound"),
// at that source's volume.
#pragma once

#include <string>

#include "platform/node.h"

class DialogSound : public platform::ScriptOf<DialogSound> {
public:
    platform::NodeRef source;  // the audio source it plays on
    std::string clip;

    void on_enable() override;
};
