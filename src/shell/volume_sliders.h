// SoundVolume: the two volume sliders, which show and set the shared volumes. The volumes
// the player sets with them are remembered in the store under keys of our own (not the
// game's contract's, whose volumes start at 1.0 each run) and come back at the first scene
// start of the next run, before the play scene's music cap, which works on them as usual.
#pragma once

#include "game_state/store_keys.h"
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

    // Store keys, in thousandths of full volume.
    static constexpr const char* kMusicVolumeKey = store_keys::kMusicVolume;
    static constexpr const char* kSoundVolumeKey = store_keys::kSoundVolume;
    // The remembered volumes into the shared ones, once a process (the first Music start).
    static void RecallVolumesOnce();
    static void ResetStatics() { volumes_recalled_ = false; }

private:
    void ShowSharedVolumes();
    static inline bool volumes_recalled_ = false;
};
