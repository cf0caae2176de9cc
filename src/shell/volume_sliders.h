// SoundVolume: the two volume sliders, which show and set the shared volumes.
#pragma once

#include "platform/node.h"

// Sliders from 0 to 1.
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
