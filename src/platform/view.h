// What the screen shows of the world: the screen's size and settings, and the main camera
// (orthographic, centred on its node). Converts between screen pixels and world points.
#pragma once

#include "platform/math.h"
#include "platform/node_ref.h"

namespace platform {

class SceneTree;

enum class Orientation { Portrait, LandscapeLeft };
enum class SleepTimeout { SystemSetting, NeverSleep };

struct Screen {
    int width = 1080, height = 1920;  // pixels
    Orientation orientation = Orientation::Portrait;
    SleepTimeout sleep = SleepTimeout::SystemSetting;
};

class View {
public:
    explicit View(const SceneTree& tree) : tree_(tree) {}

    Screen& screen() { return screen_; }
    const Screen& screen() const { return screen_; }
    // The first main camera active in the hierarchy, in creation order.
    NodeRef main_camera() const;
    // Width / height: the camera's when it sets one, else the screen's.
    float camera_aspect() const;
    Vec3 screen_to_world(Vec2 pixel) const;  // depth 0
    Vec2 world_to_screen(Vec3 world) const;

private:
    const SceneTree& tree_;
    Screen screen_;
};

}  // namespace platform
