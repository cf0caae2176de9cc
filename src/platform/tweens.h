// Tweens: move a node (world x and y; z is kept) or scale it (x and y; z is kept) over a
// time, eased out (cubic: 1 - (1 - t)^3), no looping. A new tween of the same kind on a node
// replaces the running one. When a tween ends, `on_complete` (if any) is called on the
// scripts of the tweened node only. A tween of a removed node ends quietly.
#pragma once

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/math.h"
#include "platform/node_ref.h"

namespace platform {

class Tweens {
public:
    explicit Tweens(const Clock& clock) : clock_(clock) {}

    void move(NodeRef node, Vec2 target, double seconds, const std::string& on_complete = "");
    void scale(NodeRef node, Vec2 target, double seconds, const std::string& on_complete = "");
    // Advances every tween to the clock's time; completions are called after the walk.
    void step();
    void clear() { tweens_.clear(); }  // a scene load
    int running() const { return static_cast<int>(tweens_.size()); }
    static float ease(float t) {
        float u = 1 - t;
        return 1 - u * u * u;
    }

private:
    struct Tween {
        NodeRef node;
        bool scale;
        Vec2 from, to;
        double start, seconds;
        std::string on_complete;
    };
    void start(NodeRef node, bool scale, Vec2 from, Vec2 to, double seconds, const std::string& on_complete);

    const Clock& clock_;
    std::vector<Tween> tweens_;
};

}  // namespace platform
