// Decorative behaviours: blinking characters, spinning ornaments, and animations that
// switch themselves or their node off. None of them touches game state.
#pragma once

#include "platform/node.h"

// Reduced motion (the player's setting, `play --reduce-motion`, a browser's
// prefers-reduced-motion): decoration that moves for its own sake stands still. It is the
// player's, not the game's: a fresh process keeps it.
struct DecorMotion {
    static inline bool still = false;
};

// Blinks at random intervals with one of up to three blink animations ("Closed",
// "Closed1", "Closed2"), chosen by the clip count of the node's animator.
class BlinkerClass : public platform::ScriptOf<BlinkerClass> {
public:
    platform::NodeRef eyeLidAnimator;  // node whose animator receives the triggers
    float minTimeOfBlink = 1;          // seconds
    float maxTimeOfBlink = 10;
    float eyeBlinking_MinTime = 3;  // the interval waited for now
    float eyeBlinkTimer = 0;        // time since the last blink

    void on_start() override;
    void on_update() override;
    // The steps until the next blink only count up: they are skipped and counted at once.
    void on_steps_skipped(uint64_t steps, double seconds) override;
    const platform::MethodTable& methods() const override;

    void GetMyAnimator_Ref();
    void GetRandomNumberToBlink();
    void CallBlinkAnimation();
};

// Turns its node about the depth axis at a constant speed.
class RotationScript : public platform::ScriptOf<RotationScript> {
public:
    float speedRotate = 0;  // degrees per second; negative turns the other way

    void on_update() override;
};

// Animation events: switch the node or its animator off.
class GetAnimatorOff : public platform::ScriptOf<GetAnimatorOff> {
public:
    const platform::MethodTable& methods() const override;

    void GetSelfOFF();
    void GetAnimatoirOff();
};
