#include "platform/animators.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/clock.h"
#include "platform/node.h"
#include "platform/scene_tree.h"

namespace platform {

namespace {

// Nothing for this animator to do in any frame to come: no trigger clip playing, and no main
// clip, or one that has ended.
bool idle(const Animator& a) { return a.trigger_left <= 0 && (a.length <= 0 || a.ended); }

}  // namespace

void Animators::add(NodeRef ref) {
    Node* node = ref.get();
    if (!node || node->animator.listed_) return;
    node->animator.listed_ = true;
    stepped_.push_back(ref);
}

void Animators::step(double dt) {
    std::vector<std::pair<NodeRef, std::string>> events;
    size_t kept = 0;
    for (size_t i = 0; i < stepped_.size(); ++i) {
        const NodeRef ref = stepped_[i];
        Node* node = tree_.resolve(ref);
        if (!node) continue;  // gone: leaves the list
        AnimatorPart& part = node->animator;
        if (!part) {  // lost its animator: leaves the list
            part.listed_ = false;
            continue;
        }
        Animator& a = *part;
        if (a.enabled && node->active_in_hierarchy()) {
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
        if (idle(a)) {
            part.listed_ = false;
            if (!part.aside_) {
                part.aside_ = true;
                aside_.push_back(ref);
            }
            continue;
        }
        stepped_[kept++] = ref;
    }
    stepped_.resize(kept);
    // The list of those set aside is swept once it has doubled.
    if (aside_.size() > 2 * aside_kept_ + 64) {
        std::erase_if(aside_, [&](NodeRef ref) {
            Node* node = tree_.resolve(ref);
            if (node && node->animator && !node->animator.listed_) return false;
            if (node) node->animator.aside_ = false;
            return true;
        });
        aside_kept_ = aside_.size();
    }
    // Slot order: which animator ends first does not depend on when it was added.
    std::stable_sort(events.begin(), events.end(), [](auto& a, auto& b) { return a.first.index < b.first.index; });
    for (auto& [node, method] : events)
        if (Node* nd = node.get()) nd->call_on_scripts(method);
}

int Animators::count() const {
    int n = 0;
    for (NodeRef ref : stepped_)
        if (const Node* node = tree_.resolve(ref); node && node->animator) ++n;
    for (NodeRef ref : aside_)
        if (const Node* node = tree_.resolve(ref); node && node->animator && !node->animator.listed_) ++n;
    return n;
}

}  // namespace platform
