// SoundPlayer: the main menu's music holder, which survives scene loads.
#pragma once

#include "platform/node.h"

// The music holder: the first main-menu holder survives every scene load; the holders of
// later visits remove themselves at the end of their first frame.
class SoundPlayer : public platform::ScriptOf<SoundPlayer> {
public:
    static inline platform::ScriptRef<SoundPlayer> Instace;  // the surviving holder
    static void ResetStatics() { Instace = {}; }

    bool IsMainMenue = false;

    void on_create() override;
};
