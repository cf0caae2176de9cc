// UtilityAds_Cp: static helpers: pointer tests against 2D hit areas at the pointer's world
// point, the screen orientation setter, and the interstitial request of the advertising
// triggers (defined in ads/). A world point is a screen position (depth 0) seen through the
// scene's main camera.
#pragma once

#include <string>

#include "platform/input.h"
#include "platform/node.h"

class UtilityAds_Cp {
public:
    using NodeRef = platform::NodeRef;
    using Vec2 = platform::Vec2;

    // ---- process-wide ----
    static inline bool status = false;                                            // result of the last hit test
    static inline platform::TouchPhase touchPhase = platform::TouchPhase::Began;  // phase last read
    static inline Vec2 positionVector2;                                           // world point of the last hit test
    static inline Vec2 vector2D_getPositonVector2;                                // last world point of a single touch
    static inline const std::string potrait = "potrait";
    static inline const std::string landscape = "landscape";
    static void ResetStatics() {
        status = false;
        touchPhase = platform::TouchPhase::Began;
        positionVector2 = {};
        vector2D_getPositonVector2 = {};
    }

    // One touch down that began in this frame, whose first hit area is collider2D.
    static bool isClicked_2D(NodeRef collider2D);
    // One touch that ended in this frame, whose first hit area is collider2D.
    static bool isClickedUp_2D(NodeRef collider2D);
    // The first hit area under the mouse position is collider2D (no touch test; status kept).
    static bool isCollided_Fast(NodeRef collider2D);
    // Callers keep touchedIndex below the touch count; outside it the last phase is returned.
    static platform::TouchPhase getTouched_Phase2D(int touchedIndex);
    static bool isTouched();  // exactly one touch is down
    // World point of touch 0 (callers test isTouched first; without a touch: the last one).
    static Vec2 getWorldPositionVector2();
    // With exactly one touch, stores its world point; returns the stored point.
    static Vec2 getPositionVector2();
    static bool is2dColliderFound_underWorldPositionVector2D(Vec2 pPosition, NodeRef pCollider2D);
    // "potrait" or "landscape"; any other text does nothing.
    static void MobileSettingsNEW(const std::string& ScreenOrientationType);

    // Asks the current advertising facade for an interstitial; nothing without a facade.
    // Defined with the facade, in ads/: the shell knows nothing of advertising.
    static void ShowAds_CP();

private:
    static bool single_touch_in_phase(NodeRef collider2D, platform::TouchPhase phase);
};
