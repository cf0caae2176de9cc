/*
 * Keeps timed moves and scalings of nodes in one list. Starting one records the node's present
 * value and the clock's time; a step then works out each value from the elapsed time, drops ended
 * entries and only then calls completions.
 */
#include "platform/tweens.h"

#include <algorithm>
#include <utility>

#include "platform/node.h"

namespace platform {

void Tweens::move(NodeRef node, Vec2 target, double seconds, const std::string& on_complete) {
    if (Node* n = node.get()) start(node, false, n->world_position().xy(), target, seconds, on_complete);
}

void Tweens::scale(NodeRef node, Vec2 target, double seconds, const std::string& on_complete) {
    if (Node* n = node.get()) start(node, true, n->local_scale().xy(), target, seconds, on_complete);
}

void Tweens::start(NodeRef node, bool scale, Vec2 from, Vec2 to, double seconds, const std::string& on_complete) {
    // A move and a scaling can run together on one node. A replaced tween's completion is dropped,
    // not called.
    std::erase_if(tweens_, [&](const Tween& t) { return t.node == node && t.scale == scale; });
    tweens_.push_back(Tween{node, scale, from, to, clock_.now, seconds, on_complete});
}

void Tweens::step() {
    std::vector<std::pair<NodeRef, std::string>> completions;
    const size_t n = tweens_.size();
    std::vector<bool> finished(n, false);
    for (size_t i = 0; i < n; ++i) {
        Tween& tw = tweens_[i];
        Node* node = tw.node.get();
        if (!node) {
            finished[i] = true;
            continue;
        }
        // A duration of zero or less lands on the target at the next step. Halfway, t = 0.5 is
        // eased to 1 - 0.125 = 0.875 of the distance.
        float t = tw.seconds <= 0 ? 1.0f : static_cast<float>((clock_.now - tw.start + Clock::kEpsilon) / tw.seconds);
        t = std::clamp(t, 0.0f, 1.0f);
        float k = ease(t);
        Vec2 v{tw.from.x + (tw.to.x - tw.from.x) * k, tw.from.y + (tw.to.y - tw.from.y) * k};
        if (tw.scale) {
            node->set_local_scale({v.x, v.y, node->local_scale().z});
        } else {
            node->set_world_position({v.x, v.y, node->world_position().z});
        }
        if (t >= 1) {
            finished[i] = true;
            if (!tw.on_complete.empty()) completions.emplace_back(tw.node, tw.on_complete);
        }
    }
    size_t w = 0;
    for (size_t i = 0; i < tweens_.size(); ++i) {
        if (i < n && finished[i]) continue;
        if (w != i) tweens_[w] = std::move(tweens_[i]);
        ++w;
    }
    tweens_.resize(w);
    // Called scripts may start or clear tweens, so the list must be settled by now. Each node is
    // resolved again, as an earlier call may have removed it.
    for (auto& [node, method] : completions)
        if (Node* nd = node.get()) nd->call_on_scripts(method);
}

}  // namespace platform
