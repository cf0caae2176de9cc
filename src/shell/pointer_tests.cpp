// UtilityAds_Cp: pointer tests and the screen orientation.
#include "shell/pointer_tests.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/hit_tests.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/view.h"

using platform::engine;
using platform::TouchPhase;
using platform::Vec2;

namespace {
// Converts a screen pixel to world coordinates and drops the depth, as the collider lookups here
// work in the plane.
Vec2 world_point(Vec2 pixel) { return engine().view().screen_to_world(pixel).xy(); }
}  // namespace

// Shared by the press and release tests. It needs exactly one touch, so a second finger makes both
// fail. The result is also kept in status, while positionVector2 changes only when the touch
// qualifies.
bool UtilityAds_Cp::single_touch_in_phase(NodeRef collider2D, TouchPhase phase) {
    const auto& touches = engine().input().state().touches;
    if (touches.size() != 1 || touches[0].phase != phase) {
        status = false;
        return false;
    }
    positionVector2 = world_point(touches[0].position);
    // An empty reference is refused first, so it never counts as hit, whatever the lookup returns.
    status = collider2D && engine().hits().first_collider_at(positionVector2) == collider2D;
    return status;
}

bool UtilityAds_Cp::isClicked_2D(NodeRef collider2D) { return single_touch_in_phase(collider2D, TouchPhase::Began); }

bool UtilityAds_Cp::isClickedUp_2D(NodeRef collider2D) { return single_touch_in_phase(collider2D, TouchPhase::Ended); }

// Tests the pointer position rather than a touch, so it needs no finger down, and it leaves status
// unchanged.
bool UtilityAds_Cp::isCollided_Fast(NodeRef collider2D) {
    positionVector2 = world_point(engine().input().state().pointer);
    return collider2D && engine().hits().first_collider_at(positionVector2) == collider2D;
}

TouchPhase UtilityAds_Cp::getTouched_Phase2D(int touchedIndex) {
    const auto& touches = engine().input().state().touches;
    // With one touch down only index 0 is valid. Any other index logs a warning and returns the
    // phase read last, which may be out of date.
    if (touchedIndex < 0 || touchedIndex >= static_cast<int>(touches.size())) {
        engine().log().warn("getTouched_Phase2D: no touch number " + std::to_string(touchedIndex));
        return touchPhase;
    }
    touchPhase = touches[static_cast<size_t>(touchedIndex)].phase;
    return touchPhase;
}

bool UtilityAds_Cp::isTouched() { return engine().input().state().touches.size() == 1; }

// Uses the first touch however many are down. With none, it warns and returns the position
// remembered last, which getPositionVector2 shares.
Vec2 UtilityAds_Cp::getWorldPositionVector2() {
    const auto& touches = engine().input().state().touches;
    if (touches.empty()) {
        engine().log().warn("getWorldPositionVector2: no touch is down");
        return vector2D_getPositonVector2;
    }
    vector2D_getPositonVector2 = world_point(touches[0].position);
    return vector2D_getPositonVector2;
}

Vec2 UtilityAds_Cp::getPositionVector2() {
    // Updates only for exactly one touch; with none or several, the remembered position is
    // returned without a warning.
    if (isTouched()) vector2D_getPositonVector2 = world_point(engine().input().state().touches[0].position);
    return vector2D_getPositonVector2;
}

bool UtilityAds_Cp::is2dColliderFound_underWorldPositionVector2D(Vec2 pPosition, NodeRef pCollider2D) {
    const auto hits = engine().hits().colliders_at(pPosition);
    // Searches all colliders at the point, so one lying beneath another is found too, unlike in
    // the click tests, which accept only the first.
    status = pCollider2D && std::find(hits.begin(), hits.end(), pCollider2D) != hits.end();
    return status;
}

// Chooses the orientation by comparing the text with the two known names. Any other text returns
// before the orientation or the camera is touched.
void UtilityAds_Cp::MobileSettingsNEW(const std::string& ScreenOrientationType) {
    platform::Orientation orientation;
    if (ScreenOrientationType == potrait) orientation = platform::Orientation::Portrait;
    else if (ScreenOrientationType == landscape) orientation = platform::Orientation::LandscapeLeft;
    else return;
    engine().view().screen().orientation = orientation;
    // Both orientations keep the portrait aspect.
    if (platform::Node* cam = engine().view().main_camera().get()) cam->camera->aspect = 0.5625f;
}
