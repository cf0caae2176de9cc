/*
 * Turns the engine's current state into a flat list that can be drawn without touching the nodes
 * again. build_draw_list fills in the screen and camera, then runs the helpers in a fixed order:
 * world items, interface items, keyboard marks. The world helper collects in tree order and sorts
 * afterwards, while the two interface helpers append to one vector whose order is already the
 * drawing order. Each item copies what it needs from its node and keeps the node's slot index,
 * which the world sort uses to look up the creation order.
 */
#include "platform/draw_list_builder.h"

#include <algorithm>
#include <cmath>

#include "platform/ads.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/ui_layout.h"
#include "platform/view.h"

namespace platform {

namespace {

// The picture of a node whose animator plays a trigger clip names the clip too: "<picture>#<clip>".
void add_trigger_clip(const Node& n, std::string& picture) {
    // The clip goes onto the item's copy of the key, so the node's own picture stays as it was;
    // "coin" with clip "spin" becomes "coin#spin".
    if (n.animator && n.animator->enabled && !n.animator->trigger_clip.empty())
        picture += "#" + n.animator->trigger_clip;
}

void add_world_items(const SceneTree& tree, std::vector<DrawWorldItem>& out) {
    tree.each_node([&](const Node& n) {
        if (!(n.sprite || n.line) || !n.active_in_hierarchy()) return;
        if (n.sprite && n.sprite->visible) {
            DrawWorldItem item;
            item.picture = n.sprite->picture;
            add_trigger_clip(n, item.picture);
            item.position = n.world_position();
            Vec3 sc = n.world_scale();
            // A negative scale mirrors a node, but a size must stay positive: width 2 at scale
            // -1.5 gives 3.
            item.size = {n.sprite->size.x * std::abs(sc.x), n.sprite->size.y * std::abs(sc.y)};
            item.rotation_deg = n.rotation_deg;
            item.order = n.sprite->order;
            item.grey = n.sprite->grey;
            item.shine = n.sprite->shine;
            item.tint = n.sprite->tint;
            item.node = n.self().index;
            out.push_back(std::move(item));
        }
        // Not an else: a node with both parts yields two items that share one node index.
        if (n.line) {
            DrawWorldItem item;
            item.kind = DrawWorldItem::Kind::Line;
            item.picture = n.line->material;
            item.a = n.line->a;
            item.b = n.line->b;
            // The sort below reads only position.z, so a line's depth is that of its first end
            // point.
            item.position = n.line->a;
            item.line_width = n.line->width;
            item.order = n.line->order;
            item.node = n.self().index;
            out.push_back(std::move(item));
        }
    });
    // Order outweighs depth: order 0 at z -5 is still drawn before order 1 at z 9. A sprite and a
    // line of one node can tie on all three keys; the stable sort then keeps the sprite first, as
    // it was pushed.
    std::stable_sort(out.begin(), out.end(), [&](const DrawWorldItem& a, const DrawWorldItem& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.position.z != b.position.z) return a.position.z > b.position.z;
        return tree.at_slot(a.node).serial() < tree.at_slot(b.node).serial();
    });
}

// Nothing is sorted here. The pushes within one node matter too: its text comes after its image
// and so lands on top of it.
void add_ui_items(const UiLayout& ui, std::vector<DrawUiItem>& out) {
    ui.walk([&](const Node& n, const UiRect& box, float font_scale) {
        DrawUiItem base;
        base.x = box.x;
        base.y = box.y;
        base.w = box.w;
        base.h = box.h;
        base.rotation_deg = n.rotation_deg;
        base.node = n.self().index;
        if (n.image) {
            DrawUiItem it = base;
            it.kind = DrawUiItem::Kind::Image;
            it.picture = n.image->picture;
            add_trigger_clip(n, it.picture);
            it.color = n.image->tint;
            it.grey = n.image->grey;
            out.push_back(std::move(it));
        }
        if (n.slider) {
            DrawUiItem it = base;
            it.kind = DrawUiItem::Kind::Slider;
            float range = n.slider->max - n.slider->min;
            // Value 20 between 10 and 50 gives 0.25. An empty or reversed range gives 0 instead of
            // a division by zero.
            it.slider_value = range > 0 ? (n.slider->value - n.slider->min) / range : 0;
            out.push_back(std::move(it));
        }
        if (n.text) {
            DrawUiItem it = base;
            it.kind = DrawUiItem::Kind::Text;
            it.text = n.text->value;
            it.font_px = n.text->font_size * font_scale;
            it.color = n.text->color;
            it.align = n.text->align;
            it.bold = n.text->bold;
            out.push_back(std::move(it));
        }
    });
}

// The keyboard's rings, over the whole interface.
void add_key_marks(const Input& input, std::vector<DrawUiItem>& out) {
    const KeyHandler* keys = input.key_handler();
    if (!keys) return;
    std::vector<KeyMark> marks;
    keys->marks(marks);
    for (const KeyMark& m : marks) {
        DrawUiItem it;
        it.x = m.x;
        it.y = m.y;
        it.w = m.w;
        it.h = m.h;
        it.picture = m.picture;
        out.push_back(std::move(it));
    }
}

}  // namespace

void build_draw_list(const Engine& engine, DrawList& out) {
    const View& view = engine.view();
    out.screen_w = view.screen().width;
    out.screen_h = view.screen().height;
    out.frame = engine.frame_count();
    out.world.clear();
    out.ui.clear();
    // Without a main camera, the centre and size stay as `out` already had them, from its last
    // build or its defaults; the aspect below is set either way.
    if (Node* cam = view.main_camera().get()) {
        out.camera.center = cam->world_position().xy();
        out.camera.ortho_size = cam->camera->ortho_size;
    }
    out.camera.aspect = view.camera_aspect();
    add_world_items(engine.tree(), out.world);
    add_ui_items(engine.ui(), out.ui);
    // Must follow the interface items, since later entries cover earlier ones.
    add_key_marks(engine.input(), out.ui);
    out.ads = engine.ads().overlay();
}

}  // namespace platform
