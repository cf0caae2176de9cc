// SoundCues: the sound effects the game asks for by their meaning. The scene's sound-effect
// player (the shell's Music script) plays them, so the board and the tools reach sounds
// without knowing the player.
#pragma once

class SoundCues {
public:
    virtual ~SoundCues() = default;

    virtual void ClickSoundFun() = 0;        // a button
    virtual void TileTapSoundFun() = 0;      // a shot
    virtual void MergedTooneSoundFun() = 0;  // a merge
    virtual void MagicApplySoundFun() = 0;   // the magic stick's strike
    virtual void RedeemDialogSound() = 0;    // a dialog opens
    virtual void InappDialogSound() = 0;     // a purchase is refused
};
