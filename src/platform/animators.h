// Animators: the animated nodes (a node enters the list when it is given an animator, see
// AnimatorPart in node.h) and their step. Each frame an enabled animator of a node active in
// the hierarchy counts down its trigger clip and runs its main clip; a main clip that ends
// calls its end event on the node's scripts, after the walk, in slot order.
//
// An animator that cannot act, with no trigger clip playing and no main clip left to end, is
// set aside and not stepped (its time stands still) until it can again: a trigger set through
// its part, an animator given anew, or its node becoming active (which starts its clip over).
// A main clip's length is given with the animator.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/node_ref.h"

namespace platform {

class SceneTree;

class Animators {
public:
    explicit Animators(const SceneTree& tree) : tree_(tree) {}

    // Steps the node's animator from the next walk on; once per node, and nodes that are
    // gone or lost it leave the list.
    void add(NodeRef node);
    void step(double dt);
    int count() const;  // the animated nodes, stepped or set aside

private:
    const SceneTree& tree_;
    std::vector<NodeRef> stepped_;
    std::vector<NodeRef> aside_;  // may hold nodes gone, without an animator, or stepped again
    size_t aside_kept_ = 0;       // its size after its last sweep
};

}  // namespace platform
