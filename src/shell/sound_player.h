// Music: the sound-effect player of a scene, and the volumes it applies when the scene starts.
// Every clip plays once on `aduioPlaySourec` at that source's volume, over what already plays.
#pragma once

#include <string>

#include "game_state/sound_cues.h"
#include "platform/node.h"

class Music : public platform::ScriptOf<Music>, public SoundCues {
public:
    // clips
    std::string UIButtonClickSound, TileTapeClikSound, MergedTooenSound, MagicAppluSound;
    std::string RateDbSound, RedeemDbSound, InapDBSound;
    // audio sources (nodes carrying one)
    platform::NodeRef aduioPlaySourec;  // the effects player
    platform::NodeRef greadJobDBmusic;  // the great-job dialog's sound (play scene)
    platform::NodeRef GOverDBmusic;     // the game-over dialog's sound (play scene)
    bool IsGamePlay = false;
    platform::NodeRef MusicAudioObj;  // the scene's background music

    // Every clip without a name yet is named after the field that holds it: the scenes'
    // clips are "UIButtonClickSound", "TileTapeClikSound" and so on.
    void NameClipsAfterFields();

    void on_start() override;
    const platform::MethodTable& methods() const override;

    void ClickSoundFun() override;
    void TileTapSoundFun() override;
    void MergedTooneSoundFun() override;
    void MagicApplySoundFun() override;
    void RateDialogSound();
    void RedeemDialogSound() override;
    void InappDialogSound() override;

private:
    void play(const std::string& clip);
};
