#include "shell/decor.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/random.h"

using platform::engine;
using platform::method;

// ---------------------------------------------------------------- BlinkerClass

void BlinkerClass::on_start() {
    GetMyAnimator_Ref();
    GetRandomNumberToBlink();
}

void BlinkerClass::on_update() {
    if (eyeBlinking_MinTime > eyeBlinkTimer) {
        eyeBlinkTimer += static_cast<float>(engine().frame_duration());
        return;
    }
    eyeBlinkTimer = 0;
    GetRandomNumberToBlink();
    CallBlinkAnimation();
}

void BlinkerClass::GetMyAnimator_Ref() { eyeLidAnimator = node().animator ? self() : platform::NodeRef{}; }

void BlinkerClass::GetRandomNumberToBlink() {
    eyeBlinking_MinTime = engine().random().range(minTimeOfBlink, maxTimeOfBlink);
}

void BlinkerClass::CallBlinkAnimation() {
    if (!node().animator) return;
    const int clips = node().animator->clip_count;
    const int k = engine().random().range(0, clips);
    platform::Node* lids = eyeLidAnimator.get();
    if (!lids || !lids->animator) return;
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
    float& angle = node().rotation_deg;
    angle = std::fmod(angle + speedRotate * static_cast<float>(engine().frame_duration()), 360.0f);
}

// ---------------------------------------------------------------- GetAnimatorOff

void GetAnimatorOff::GetSelfOFF() { node().set_active(false); }

void GetAnimatorOff::GetAnimatoirOff() {
    if (node().animator) node().animator->enabled = false;
}

const platform::MethodTable& GetAnimatorOff::methods() const {
    static const platform::MethodTable table{
        {"GetSelfOFF", method<&GetAnimatorOff::GetSelfOFF>()},
        {"GetAnimatoirOff", method<&GetAnimatorOff::GetAnimatoirOff>()},
    };
    return table;
}
