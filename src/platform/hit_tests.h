// Hit tests: which node a point reaches.
//
// Interface (screen pixels): of the interface nodes under the point that take the pointer
// (an interactable button, a slider, an image that blocks the pointer), the one drawn last.
// World: among enabled colliders of nodes active in the hierarchy whose box holds the point,
// the one with the smallest world z comes first (nearest the viewer); on equal z, the most
// recently created node comes first. The input phase asks the interface first and reaches
// the world only where no interface node takes the pointer.
//
// first_collider_at keeps its last point and answer: asked again at the same point, it looks
// only at the colliders in the subtrees of the nodes that moved since (SceneTree::take_moved),
// and tests every collider only when the point changed, the answer itself moved, or too much did.
#pragma once

#include <vector>

#include "platform/math.h"
#include "platform/node_ref.h"

namespace platform {

class Node;
class SceneTree;
class UiLayout;

// World box of a collider: its centre and half extents, the node's world scale applied.
struct ColliderBox {
    Vec2 centre, half;
    bool contains(Vec2 p) const {
        return half.x > 0 && half.y > 0 && p.x >= centre.x - half.x && p.x <= centre.x + half.x &&
               p.y >= centre.y - half.y && p.y <= centre.y + half.y;
    }
};
// The box of a node's collider, enabled or not; empty (holds no point) without one.
ColliderBox collider_box(const Node& node);

class HitTests {
public:
    HitTests(SceneTree& tree, const UiLayout& ui) : tree_(tree), ui_(ui) {}

    std::vector<NodeRef> colliders_at(Vec2 world_point) const;  // first = nearest
    NodeRef first_collider_at(Vec2 world_point) const;
    NodeRef ui_at(Vec2 pixel) const;  // none when no interface node takes the pointer there

private:
    NodeRef scan_for_first(Vec2 world_point) const;  // tests every collider

    SceneTree& tree_;
    const UiLayout& ui_;
    // The last point asked and its answer, while valid.
    mutable bool known_ = false;
    mutable Vec2 known_point_;
    mutable NodeRef known_first_;
};

}  // namespace platform
