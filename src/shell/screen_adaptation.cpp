// CameraMultiResolution: screen adaptation.
#include "shell/screen_adaptation.h"

#include <initializer_list>

#include "platform/engine.h"
#include "platform/view.h"
#include "shell/screen_ratio.h"

using platform::engine;

namespace {
// Exact comparison works because a key is a whole number divided by 100 in single precision, which
// gives the same float as the literal: 47 / 100 equals 0.47f. A key computed another way could
// miss.
bool one_of(float key, std::initializer_list<float> keys) {
    for (float k : keys)
        if (key == k) return true;
    return false;
}
}  // namespace

void CameraMultiResolution::on_start() {
    const float key = CurrentScreenRatioKey();
    if (IsMainScreen) ApplyMainMenuTable(key);
    if (IsGamePlayScreen) ApplyGamePlayTable(key);
}

void CameraMultiResolution::SetMatch(float match) {
    if (platform::Node* n = canvas1.get(); n && n->canvas) n->canvas->match = match;
}

void CameraMultiResolution::SetOrthoSize(float size) {
    if (platform::Node* n = gmPlayCamera.get(); n && n->camera) n->camera->ortho_size = size;
}

// A 1080 x 2400 screen has key 0.45 and gets match 0. A 1080 x 1920 screen has key 0.56, which is
// not listed, so its match stays as it was.
void CameraMultiResolution::ApplyMainMenuTable(float key) {
    engine().view().screen().sleep = platform::SleepTimeout::SystemSetting;
    if (one_of(key, {0.45f, 0.46f, 0.47f, 0.49f, 0.50f})) SetMatch(0);
    if (one_of(key, {0.40f, 0.41f, 0.42f, 0.43f, 0.44f})) SetMatch(1);
    if (one_of(key, {0.60f, 0.63f, 0.75f})) SetMatch(1);
}

// Order matters for key 0.45: the list of narrow screens first sets match 1, then its own step
// sets match 0 and size 8. Key 0.46 is in that list alone and ends with match 1, although the
// main-menu table gives it 0.
void CameraMultiResolution::ApplyGamePlayTable(float key) {
    engine().view().screen().sleep = platform::SleepTimeout::NeverSleep;
    // In this order; a later step overrides an earlier one.
    if (one_of(key, {0.47f, 0.49f})) {
        SetOrthoSize(7.6f);
        SetMatch(0);
    }
    if (one_of(key, {0.40f, 0.41f, 0.42f, 0.43f, 0.44f, 0.45f, 0.46f})) SetMatch(1);
    if (key == 0.45f) {
        SetMatch(0);
        SetOrthoSize(8);
    }
    if (key == 0.50f) {
        SetOrthoSize(7.4f);
        SetMatch(0);
    }
    if (one_of(key, {0.60f, 0.62f, 0.63f})) SetMatch(1);
    if (key == 0.75f) SetMatch(1);
}
