/*
 * Lists the pressable rectangles of the current frame in screen pixels, walking the node tree from
 * its roots, parents before children. An advertisement's close button comes first when it can be
 * closed. Nothing is dropped for being covered, so a caller that cares must test whether a press
 * gets through.
 */
#include "app/watch/targets.h"

#include "platform/ads.h"
#include "platform/draw_list.h"
#include "platform/engine.h"
#include "platform/hit_tests.h"
#include "platform/ui_layout.h"
#include "platform/view.h"

namespace app::watch {

std::vector<Target> screen_targets() {
    platform::Engine& e = platform::engine();
    std::vector<Target> out;
    const platform::AdOverlay& ad = e.ads().overlay();
    if (ad.showing != platform::AdKind::None && ad.can_close) {
        float x, y, size;
        platform::DrawList::ad_close_rect(e.view().screen().width, e.view().screen().height, x, y, size);
        out.push_back({"button", "AdCloseButton", x, y, size, size});
    }
    auto walk = [&](auto&& self, platform::NodeRef ref) -> void {
        platform::Node* n = ref.get();
        // An inactive node ends the walk for its whole subtree, so testing the node's own flag is
        // enough below it.
        if (!n || !n->active_self()) return;
        if (n->button && n->button->interactable) {
            if (const std::optional<platform::UiRect> r = e.ui().tap_rect_of(ref))
                out.push_back({"button", n->name, r->x, r->y, r->w, r->h});
        }
        if (n->collider && n->collider->enabled) {
            const platform::ColliderBox box = platform::collider_box(*n);
            // World y grows upwards and screen y downwards: for centre (0, 0) and half (1, 2), a
            // comes from (-1, 2) and b from (1, -2), which keeps width and height positive.
            const platform::Vec2 a = e.view().world_to_screen({box.centre.x - box.half.x, box.centre.y + box.half.y, 0});
            const platform::Vec2 b = e.view().world_to_screen({box.centre.x + box.half.x, box.centre.y - box.half.y, 0});
            out.push_back({"collider", n->name, a.x, a.y, b.x - a.x, b.y - a.y});
        }
        for (platform::NodeRef child : n->children()) self(self, child);
    };
    for (platform::NodeRef root : e.tree().roots()) walk(walk, root);
    return out;
}

}  // namespace app::watch
