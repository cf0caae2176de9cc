#include "platform/animators.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/clock.h"
#include "platform/node.h"
#include "platform/scene_tree.h"

namespace platform {

void Animators::add(NodeRef node) {
    if (std::find(nodes_.begin(), nodes_.end(), node) == nodes_.end()) nodes_.push_back(node);
}

void Animators::step(double dt) {
    std::vector<std::pair<NodeRef, std::string>> events;
    size_t kept = 0;
    for (size_t i = 0; i < nodes_.size(); ++i) {
        const NodeRef ref = nodes_[i];
        Node* node = tree_.resolve(ref);
        if (!node || !node->animator) continue;  // gone, or lost its animator: leaves the list
        nodes_[kept++] = ref;
        if (!node->animator->enabled || !node->active_in_hierarchy()) continue;
        Animator& a = *node->animator;
        if (a.trigger_left > 0) {
            a.trigger_left -= static_cast<float>(dt);
            if (a.trigger_left <= 0) a.trigger_clip.clear();
        }
        a.time += static_cast<float>(dt);
        if (a.length > 0 && !a.ended && a.time + Clock::kEpsilon >= a.length) {
            a.ended = true;
            if (!a.end_event.empty()) events.emplace_back(ref, a.end_event);
        }
    }
    nodes_.resize(kept);
    // Slot order: which animator ends first does not depend on when it was added.
    std::stable_sort(events.begin(), events.end(), [](auto& a, auto& b) { return a.first.index < b.first.index; });
    for (auto& [node, method] : events)
        if (Node* nd = node.get()) nd->call_on_scripts(method);
}

}  // namespace platform
