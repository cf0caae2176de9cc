// Animators: the list of animated nodes (a node enters it when it is given an animator, see
// AnimatorPart in node.h) and their step. Each frame an enabled animator of a node active in
// the hierarchy counts down its trigger clip and runs its main clip; a main clip that ends
// calls its end event on the node's scripts, after the walk, in slot order.
#pragma once

#include <vector>

#include "platform/node_ref.h"

namespace platform {

class SceneTree;

class Animators {
public:
    explicit Animators(const SceneTree& tree) : tree_(tree) {}

    void add(NodeRef node);  // once per node; nodes that are gone or lost it leave the list
    void step(double dt);
    int count() const { return static_cast<int>(nodes_.size()); }

private:
    const SceneTree& tree_;
    std::vector<NodeRef> nodes_;
};

}  // namespace platform
