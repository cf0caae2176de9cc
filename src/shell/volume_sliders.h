// The two volume sliders, and the main menu's music holder that survives scene loads.
#pragma once

#include "platform/node.h"

// Sliders from 0 to 1 that show and set the shared volumes.
class SoundVolume : public platform::ScriptOf<SoundVolume> {
public:
    platform::NodeRef MusicSlider, SoundSlider;  // nodes with a slider
    platform::NodeRef BackgroundSoundSources;    // node whose audio source plays the music
    platform::NodeRef SoundObj;                  // node whose audio source plays the effects

    void on_enable() override;
    void on_start() override;
    const platform::MethodTable& methods() const override;

    void MusicOff();  // bound to the music slider's value changes
    void SoundOff();  // bound to the effects slider's value changes

private:
    void ShowSharedVolumes();
};

// The music holder: the first main-menu holder survives every scene load; the holders of
// later visits remove themselves at the end of their first frame.
class SoundPlayer : public platform::ScriptOf<SoundPlayer> {
public:
    static inline platform::ScriptRef<SoundPlayer> Instace;  // the surviving holder
    static void ResetStatics() { Instace = {}; }

    bool IsMainMenue = false;

    void on_create() override;
};
