/*
 * Finds the nodes under a point, among colliders for world points and among interface nodes for
 * pixels. colliders_at lists and sorts every hit, while first_collider_at wants only the front one
 * and reuses its last answer where it can, falling back to scan_for_first. Both must rank hits
 * alike, so a change to the sort in colliders_at has to be made in comes_before as well.
 */
#include "platform/hit_tests.h"

#include <algorithm>
#include <cmath>

#include "platform/scene_tree.h"
#include "platform/ui_layout.h"

namespace platform {

// The offset keeps the sign of the scale, so mirroring moves the box to the other side, while the
// half extents stay positive. With the node at x 10, offset 1, size 2 and scale -3, the centre is
// 7 and the half width 3.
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

namespace {
bool takes_point(const Node& n, Vec2 p) {
    return n.collider && n.collider->enabled && n.active_in_hierarchy() && collider_box(n).contains(p);
}
// The first of colliders_at's order: nearer, or as near and newer.
bool comes_before(const Node& n, float z, const Node* best, float best_z) {
    // At equal z, serial 9 beats serial 4.
    return !best || z < best_z || (z == best_z && n.serial() > best->serial());
}
}  // namespace

NodeRef HitTests::scan_for_first(Vec2 p) const {
    // The first of colliders_at's order, without listing and sorting every hit.
    const Node* best = nullptr;
    float best_z = 0;
    for (NodeRef ref : tree_.nodes_with(PartKind::Collider)) {
        const Node* n = tree_.resolve(ref);
        if (!n || !takes_point(*n, p)) continue;
        const float z = n->world_position().z;
        if (comes_before(*n, z, best, best_z)) best = n, best_z = z;
    }
    return best ? best->self() : NodeRef{};
}

NodeRef HitTests::first_collider_at(Vec2 p) const {
    bool scan = !known_ || !(p == known_point_);
    const Node* best = scan ? nullptr : tree_.resolve(known_first_);
    if (known_first_ && !best) scan = true;  // the answer is gone
    float best_z = best ? best->world_position().z : 0;
    // A moved collider that now takes the point before the answer becomes the answer; the
    // answer moved itself: every collider is tested.
    auto look = [&](auto& self, const Node& n) -> void {
        if (scan) return;
        // An unmoved collider behind the old answer may now be first, and only a full scan would
        // find it.
        if (n.self() == known_first_) {
            scan = true;
            return;
        }
        if (takes_point(n, p)) {
            const float z = n.world_position().z;
            if (comes_before(n, z, best, best_z)) best = &n, best_z = z;
        }
        // Children move with their parent, so their colliders are looked at too.
        for (NodeRef k : n.children())
            if (const Node* kn = tree_.resolve(k)) self(self, *kn);
    };
    // Runs even when a scan is already due; `look` then returns at once.
    if (!tree_.take_moved([&](const Node& n) { look(look, n); })) scan = true;
    known_first_ = scan ? scan_for_first(p) : (best ? best->self() : NodeRef{});
    known_point_ = p;
    known_ = true;
    return known_first_;
}

NodeRef HitTests::ui_at(Vec2 p) const {
    NodeRef top;  // the last hit in drawing order is the one on top
    ui_.walk([&](const Node& n, const UiRect& box, float unit_px) {
        // A node that fails the second test leaves `top` alone, so the pointer passes through a
        // plain label to the button beneath it.
        if (!(n.button ? tap_area(box, n.button->min_tap, unit_px) : box).contains(p)) return;
        if ((n.button && n.button->interactable) || n.slider || (n.image && n.image->blocks_pointer)) top = n.self();
    });
    return top;
}

}  // namespace platform
