/*
 * Collects the pressable rectangles by walking the node tree depth first, a parent before its
 * children. Buttons and sliders take their rectangle from the UI, colliders project theirs through
 * the view. One node can yield two targets, a control and then its collider.
 */
#include "platform/screen_targets.h"

#include "platform/ads.h"
#include "platform/draw_list.h"
#include "platform/engine.h"
#include "platform/hit_tests.h"
#include "platform/ui_layout.h"
#include "platform/view.h"

namespace platform {

std::vector<ScreenTarget> screen_targets(bool sliders) {
    Engine& e = engine();
    std::vector<ScreenTarget> out;
    const AdOverlay& ad = e.ads().overlay();
    if (ad.showing != AdKind::None && ad.can_close) {
        float x, y, size;
        DrawList::ad_close_rect(e.view().screen().width, e.view().screen().height, x, y, size);
        out.push_back({"button", "AdCloseButton", x, y, size, size, {}});
    }
    auto walk = [&](auto&& self, NodeRef ref) -> void {
        Node* n = ref.get();
        // Returning here skips the whole subtree, so testing each node's own flag is enough: its
        // ancestors have already passed.
        if (!n || !n->active_self()) return;
        if ((n->button && n->button->interactable) || (sliders && n->slider)) {
            if (const std::optional<UiRect> r = e.ui().tap_rect_of(ref))
                out.push_back({n->button ? "button" : "slider", n->name, r->x, r->y, r->w, r->h, ref});
        }
        if (n->collider && n->collider->enabled) {
            const ColliderBox box = collider_box(*n);
            // World y grows upwards, so the top left corner adds half.y: centre (2, 3) with half
            // (1, 0.5) gives corners (1, 3.5) and (3, 2.5).
            const Vec2 a = e.view().world_to_screen({box.centre.x - box.half.x, box.centre.y + box.half.y, 0});
            const Vec2 b = e.view().world_to_screen({box.centre.x + box.half.x, box.centre.y - box.half.y, 0});
            out.push_back({"collider", n->name, a.x, a.y, b.x - a.x, b.y - a.y, ref});
        }
        for (NodeRef child : n->children()) self(self, child);
    };
    for (NodeRef root : e.tree().roots()) walk(walk, root);
    return out;
}

}  // namespace platform
