#include "shell/decor.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/float_count.h"
#include "platform/random.h"

using platform::engine;
using platform::method;

// ---------------------------------------------------------------- BlinkerClass

void BlinkerClass::on_start() {
    GetMyAnimator_Ref();
    GetRandomNumberToBlink();
}

void BlinkerClass::on_update() {
    const float step = static_cast<float>(engine().frame_duration());
    // With an interval of 3 s and frames of 0.5 s, six updates bring the timer to 3 and the
    // seventh blinks.
    if (eyeBlinking_MinTime > eyeBlinkTimer) {
        // Taken before the addition, because afterwards the timer is no longer 0 and the start of
        // an interval could not be told apart.
        const bool first_count = eyeBlinkTimer == 0;
        eyeBlinkTimer += step;
        if (!first_count) return;
    } else {
        eyeBlinkTimer = 0;
        // The new interval must be drawn before the skip request below, which counts up to it.
        GetRandomNumberToBlink();
        CallBlinkAnimation();
    }
    // After a blink or the first count of an interval, the steps that only count up to it
    // are skipped (while the frames last as long as this one).
    skip_steps(platform::count_up(eyeBlinkTimer, step, eyeBlinking_MinTime, UINT64_MAX).steps);
}

void BlinkerClass::on_steps_skipped(uint64_t steps, double seconds) {
    // The limit is infinite so that every skipped step is counted, even if the sum passes the
    // interval.
    eyeBlinkTimer = platform::count_up(eyeBlinkTimer, static_cast<float>(seconds), INFINITY, steps).value;
}

// Without an animator the reference is left empty, and CallBlinkAnimation then triggers nothing.
void BlinkerClass::GetMyAnimator_Ref() { eyeLidAnimator = node().animator ? self() : platform::NodeRef{}; }

void BlinkerClass::GetRandomNumberToBlink() {
    wake_steps();  // a new interval outside the step: the skipped count no longer holds
    eyeBlinking_MinTime = engine().random().range(minTimeOfBlink, maxTimeOfBlink);
}

void BlinkerClass::CallBlinkAnimation() {
    if (!node().animator) return;
    const int clips = node().animator->clip_count;
    const int k = engine().random().range(0, clips);
    platform::Node* lids = eyeLidAnimator.get();
    // Reduced motion: the blink is drawn (the random numbers stay the same) but not shown.
    if (!lids || !lids->animator || DecorMotion::still) return;
    static const char* const kTriggers[] = {"Closed", "Closed1", "Closed2"};
    if (k >= 0 && k < 3) lids->animator.set_trigger(kTriggers[k]);  // more clips: a skipped blink
}

const platform::MethodTable& BlinkerClass::methods() const {
    static const platform::MethodTable table{
        {"GetMyAnimator_Ref", method<&BlinkerClass::GetMyAnimator_Ref>()},
        {"GetRandomNumberToBlink", method<&BlinkerClass::GetRandomNumberToBlink>()},
        {"CallBlinkAnimation", method<&BlinkerClass::CallBlinkAnimation>()},
    };
    return table;
}

// ---------------------------------------------------------------- RotationScript

void RotationScript::on_update() {
    if (DecorMotion::still) return;
    float& angle = node().rotation_deg;
    angle = std::fmod(angle + speedRotate * static_cast<float>(engine().frame_duration()), 360.0f);
}

// ---------------------------------------------------------------- GetAnimatorOff

void GetAnimatorOff::GetSelfOFF() { node().set_active(false); }

void GetAnimatorOff::GetAnimatoirOff() {
    // Only the animator stops; the node itself stays active.
    if (node().animator) node().animator->enabled = false;
}

const platform::MethodTable& GetAnimatorOff::methods() const {
    static const platform::MethodTable table{
        {"GetSelfOFF", method<&GetAnimatorOff::GetSelfOFF>()},
        {"GetAnimatoirOff", method<&GetAnimatorOff::GetAnimatoirOff>()},
    };
    return table;
}
