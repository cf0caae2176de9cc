#include "platform/hit_tests.h"

#include <algorithm>
#include <cmath>

#include "platform/scene_tree.h"
#include "platform/ui_layout.h"

namespace platform {

ColliderBox collider_box(const Node& n) {
    if (!n.collider) return {};
    Vec3 c, s;
    n.world_transform(c, s);
    const Collider& col = *n.collider;
    return {{c.x + col.offset.x * s.x, c.y + col.offset.y * s.y},
            {std::abs(col.size.x * s.x) * 0.5f, std::abs(col.size.y * s.y) * 0.5f}};
}

std::vector<NodeRef> HitTests::colliders_at(Vec2 p) const {
    std::vector<const Node*> hits;
    for (NodeRef ref : tree_.nodes_with(PartKind::Collider)) {
        const Node* n = tree_.resolve(ref);
        if (n && n->collider && n->collider->enabled && n->active_in_hierarchy() && collider_box(*n).contains(p))
            hits.push_back(n);
    }
    std::sort(hits.begin(), hits.end(), [](const Node* a, const Node* b) {
        float za = a->world_position().z, zb = b->world_position().z;
        return za != zb ? za < zb : a->serial() > b->serial();
    });
    std::vector<NodeRef> out;
    for (auto* n : hits) out.push_back(n->self());
    return out;
}

NodeRef HitTests::first_collider_at(Vec2 p) const {
    // The first of colliders_at's order, without listing and sorting every hit.
    const Node* best = nullptr;
    float best_z = 0;
    for (NodeRef ref : tree_.nodes_with(PartKind::Collider)) {
        const Node* n = tree_.resolve(ref);
        if (!n || !n->collider || !n->collider->enabled || !n->active_in_hierarchy() || !collider_box(*n).contains(p))
            continue;
        const float z = n->world_position().z;
        if (!best || z < best_z || (z == best_z && n->serial() > best->serial())) best = n, best_z = z;
    }
    return best ? best->self() : NodeRef{};
}

NodeRef HitTests::ui_at(Vec2 p) const {
    NodeRef top;  // the last hit in drawing order is the one on top
    ui_.walk([&](const Node& n, const UiRect& box, float) {
        if (!box.contains(p)) return;
        if ((n.button && n.button->interactable) || n.slider || (n.image && n.image->blocks_pointer)) top = n.self();
    });
    return top;
}

}  // namespace platform
