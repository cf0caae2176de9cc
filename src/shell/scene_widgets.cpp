/*
 * Builds interface nodes by creating a node under a parent, giving it a rectangle and then filling
 * in the parts that make it a picture, label, button or slider. Fixed-size widgets get their
 * rectangle from placed(), while fill() and overlay() stretch over the parent instead. Larger
 * pieces are composed from smaller ones: dialog() combines an overlay, a dimmer and a panel, and
 * close_button() puts an icon on a button. Nothing is remembered here, so the returned NodeRef is
 * what callers use to change a widget later.
 */
#include "shell/scene_widgets.h"

using platform::engine;

namespace widgets {

namespace {
NodeRef placed(NodeRef parent, const std::string& name, Place place) {
    NodeRef n = engine().create(name, parent);
    n->rect = platform::RectTransform{place.anchor, place.position, place.size, false};
    return n;
}
}  // namespace

// The match of 0.5 is a starting value: CameraMultiResolution replaces it with 0 or 1 for the
// screen ratio keys it lists, and other keys leave it in place.
NodeRef canvas(const std::string& name, int sort_order) {
    NodeRef n = engine().create(name);
    n->canvas = platform::CanvasScaler{{1080, 1920}, 0.5f, sort_order};
    return n;
}

NodeRef group(NodeRef parent, const std::string& name, Place place) { return placed(parent, name, place); }

NodeRef fill(NodeRef parent, const std::string& name, const std::string& key) {
    NodeRef n = engine().create(name, parent);
    // The rectangle has to be assigned before its stretch flag can be reached through the node.
    n->rect = platform::RectTransform{};
    n->rect->stretch = true;
    n->image = platform::Image{key, {}, true, false};
    return n;
}

NodeRef picture(NodeRef parent, const std::string& name, const std::string& key, Place place, bool blocks_pointer) {
    NodeRef n = placed(parent, name, place);
    n->image = platform::Image{key, {}, blocks_pointer, false};
    return n;
}

NodeRef label(NodeRef parent, const std::string& name, const std::string& text, Place place, float font_size,
              Color color) {
    NodeRef n = placed(parent, name, place);
    n->text = platform::Text{text, font_size, color, 0, true};
    return n;
}

NodeRef button(NodeRef parent, const std::string& name, const std::string& key, const std::string& caption,
               Place place, Binding on_click, float font_size) {
    NodeRef n = placed(parent, name, place);
    n->image = platform::Image{key, {}, true, false};
    // With an empty caption the node gets no text part at all; close_button relies on this and
    // adds an icon instead.
    if (!caption.empty()) n->text = platform::Text{caption, font_size, kWhite, 0, true};
    n->button = platform::Button{};
    n->button->on_click = std::move(on_click);
    return n;
}

NodeRef slider(NodeRef parent, const std::string& name, Place place, Binding on_change) {
    NodeRef n = placed(parent, name, place);
    n->slider = platform::Slider{};
    n->slider->on_change = std::move(on_change);
    return n;
}

// With y pointing down, the offset {-20, 20} from the top right anchor moves the button left and
// down, into the panel. The 84-unit icon leaves (140 - 84) / 2 = 28 units on each side and lets
// the pointer through, so a tap on it still reaches the button.
NodeRef close_button(NodeRef panel, const std::string& name, Binding on_click) {
    NodeRef n = button(panel, name, "ui/round_button", "", {{1.0f, 0.0f}, {-20, 20}, {140, 140}}, std::move(on_click));
    picture(n, name + "Icon", "ui/icon/close", centred(0, 0, 84, 84));
    return n;
}

NodeRef overlay(NodeRef parent, const std::string& name) {
    NodeRef n = engine().create(name, parent);
    n->rect = platform::RectTransform{};
    n->rect->stretch = true;
    return n;
}

Dialog dialog(NodeRef parent, const std::string& name, const std::string& title, Vec2 panel_size) {
    Dialog d;
    d.root = overlay(parent, name);
    fill(d.root, name + "Dim", "ui/dim");
    d.panel = picture(d.root, name + "Panel", "ui/panel", centred(0, 40, panel_size.x, panel_size.y), true);
    // The ribbon hangs on the panel and takes 74 % of its width: a panel 900 units wide gets a
    // ribbon of 666.
    NodeRef ribbon = picture(d.panel, name + "Ribbon", "ui/panel_header",
                             {{0.5f, 0.0f}, {0, 10}, {panel_size.x * 0.74f, 180}});
    ribbon->text = platform::Text{title, 72, kWhite, 0, true};
    // Only the root is switched off, so activating that one node shows the dimmer, panel and
    // ribbon together.
    d.root->set_active(false);
    return d;
}

}  // namespace widgets
