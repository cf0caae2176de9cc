/*
 * Makes scene nodes through the engine and gives them the parts that turn them into cameras,
 * sprites, pictures, texts, buttons or dialogs. The interface functions build on each other:
 * placed() and overlay() set up the rectangle, picture(), fill(), label(), button() and slider()
 * add parts to it, and icon_button(), close_button() and the dialogs combine those. Nothing is
 * remembered here between calls, so callers keep the returned nodes to hang children on them or
 * set more fields.
 */
#include "content/scene_widgets.h"

#include "platform/engine.h"

using platform::engine;

namespace content::widgets {

namespace {
NodeRef placed(NodeRef parent, const std::string& name, Place place) {
    NodeRef n = engine().create(name, parent);
    n->rect = platform::RectTransform{place.anchor, place.position, place.size, false};
    return n;
}

// The dim, then the panel at `panel_place`; the dialog starts hidden.
Dialog dim_and_panel(NodeRef parent, const std::string& name, const std::string& parts, Place panel_place) {
    Dialog d;
    d.root = overlay(parent, name);
    // The dim is made first because later siblings are meant to lie over earlier ones; made
    // second, it would cover the panel.
    fill(d.root, parts + "Dim", "ui/dim");
    d.panel = picture(d.root, parts + "Panel", "ui/panel", panel_place, true);
    d.root->set_active(false);
    return d;
}
}  // namespace

// ---- world ----

NodeRef main_camera(float ortho_size) {
    NodeRef n = engine().create("Main Camera");
    n->camera = platform::Camera{ortho_size};
    return n;
}

NodeRef sprite(NodeRef parent, const std::string& name, const std::string& picture, Vec3 at, Vec2 size, int order) {
    NodeRef n = engine().create(name, parent);
    n->set_local_position(at);
    n->sprite = platform::Sprite{};
    n->sprite->picture = picture;
    n->sprite->size = size;
    n->sprite->order = order;
    return n;
}

NodeRef audio_source(NodeRef parent, const std::string& name, const std::string& clip, bool loop) {
    NodeRef n = engine().create(name, parent);
    // `loop` fills two fields: one flag decides both that the clip repeats and that it plays while
    // the node is active. A one-shot source gets false for both.
    n->audio = platform::AudioSource{clip, 1.0f, loop, loop};
    return n;
}

// ---- interface ----

NodeRef canvas(const std::string& name, int sort_order) {
    NodeRef n = engine().create(name);
    n->canvas = platform::CanvasScaler{kDesignScreen, 0.5f, sort_order};
    return n;
}

NodeRef group(NodeRef parent, const std::string& name, Place place) { return placed(parent, name, place); }

NodeRef fill(NodeRef parent, const std::string& name, const std::string& key) {
    NodeRef n = overlay(parent, name);
    n->image = platform::Image{key, {}, true, false};
    return n;
}

NodeRef picture(NodeRef parent, const std::string& name, const std::string& key, Place place, bool blocks_pointer) {
    NodeRef n = placed(parent, name, place);
    n->image = platform::Image{key, {}, blocks_pointer, false};
    return n;
}

NodeRef label(NodeRef parent, const std::string& name, const std::string& text, Place place, float font_size,
              Color color, int align) {
    NodeRef n = placed(parent, name, place);
    n->text = platform::Text{text, font_size, color, align, true};
    return n;
}

NodeRef button(NodeRef parent, const std::string& name, const std::string& key, const std::string& caption, Place place,
               Binding on_click, float font_size) {
    NodeRef n = placed(parent, name, place);
    n->image = platform::Image{key, {}, true, false};
    // Without a caption the node gets no text part at all; icon_button() relies on this by passing
    // an empty string.
    if (!caption.empty()) n->text = platform::Text{caption, font_size, kWhite, 0, true};
    n->button = platform::Button{};
    n->button->on_click = std::move(on_click);
    n->button->min_tap = kMinTap;
    return n;
}

NodeRef icon_button(NodeRef parent, const std::string& name, const std::string& icon, Place place, Place icon_place,
                    Binding on_click) {
    NodeRef n = button(parent, name, "ui/round_button", "", place, std::move(on_click));
    picture(n, name + "Icon", icon, icon_place);
    return n;
}

NodeRef slider(NodeRef parent, const std::string& name, Place place, Binding on_change) {
    NodeRef n = placed(parent, name, place);
    n->slider = platform::Slider{};
    n->slider->on_change = std::move(on_change);
    return n;
}

NodeRef close_button(NodeRef panel, const std::string& name, Binding on_click) {
    // Offset 30 units left and 30 down from the panel's corner. The picture is 140 units wide,
    // less than the 186 of kMinTap, so the min_tap set in button() matters here.
    return icon_button(panel, name, "ui/icon/close", {{1.0f, 0.0f}, {-30, 30}, {140, 140}}, centred(0, 0, 84, 84),
                       std::move(on_click));
}

NodeRef overlay(NodeRef parent, const std::string& name) {
    NodeRef n = engine().create(name, parent);
    n->rect = platform::RectTransform{};
    // Stretched to the parent, the rectangle needs no Place of its own.
    n->rect->stretch = true;
    return n;
}

Dialog dialog(NodeRef parent, const std::string& name, Vec2 panel_size, const std::string& parts) {
    // A dialog named "Shop" with empty `parts` gets the children "ShopDim" and "ShopPanel".
    return dim_and_panel(parent, name, parts.empty() ? name : parts, centred(0, 0, panel_size.x, panel_size.y));
}

Dialog dialog(NodeRef parent, const std::string& name, const std::string& title, Vec2 panel_size) {
    Dialog d = dim_and_panel(parent, name, name, centred(0, 40, panel_size.x, panel_size.y));
    // The ribbon takes 74% of the panel's width, 666 units on a panel of 900, and carries the
    // title on its own node.
    NodeRef ribbon =
        picture(d.panel, name + "Ribbon", "ui/panel_header", {{0.5f, 0.0f}, {0, 10}, {panel_size.x * 0.74f, 180}});
    ribbon->text = platform::Text{title, 72, kWhite, 0, true};
    return d;
}

void panel_title(NodeRef panel, const std::string& prefix, const std::string& title, float font_size) {
    // Strip first, title second, so that the text lies over the picture; the title's box is 60
    // units narrower than the strip.
    picture(panel, prefix + "Header", "ui/panel_header", from_top(0, 10, 700, 170));
    label(panel, prefix + "Title", title, from_top(0, 10, 640, 130), font_size, kWhite);
}

}  // namespace content::widgets
