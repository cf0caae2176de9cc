// Interface layout: where user-interface nodes sit on the screen. A canvas (CanvasScaler)
// scales its design resolution to the screen; under it a node without a RectTransform, or
// with a stretching one, fills its parent's rectangle, any other sits at its anchor. Canvases
// draw in sort order, then creation order; under a canvas a parent is drawn under its
// children, children in order.
#pragma once

#include <algorithm>
#include <functional>
#include <optional>

#include "platform/math.h"
#include "platform/node_ref.h"

namespace platform {

class Node;
class SceneTree;
class View;

// A screen rectangle in pixels, origin top left.
struct UiRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
};

// A button's tap area: its box grown round its middle to at least `min_tap` canvas units of
// `unit_px` pixels each.
inline UiRect tap_area(const UiRect& box, Vec2 min_tap, float unit_px) {
    const float w = std::max(box.w, min_tap.x * unit_px), h = std::max(box.h, min_tap.y * unit_px);
    return {box.x - (w - box.w) / 2, box.y - (h - box.h) / 2, w, h};
}

class UiLayout {
public:
    UiLayout(const SceneTree& tree, const View& view) : tree_(tree), view_(view) {}

    // Pixels per canvas unit: the screen's width and height ratios to the design
    // resolution, mixed by the canvas's match (geometrically).
    float canvas_scale(NodeRef canvas_node) const;
    // Screen rectangle of a user-interface node; none when it is under no canvas.
    std::optional<UiRect> rect_of(NodeRef node) const;
    // Where a press reaches the node: its rectangle, grown to a button's tap area.
    std::optional<UiRect> tap_rect_of(NodeRef node) const;
    // Every interface node active in the hierarchy, in drawing order, with its screen
    // rectangle and the pixel size of one canvas unit of its text.
    using Visitor = std::function<void(const Node&, const UiRect&, float font_scale)>;
    void walk(const Visitor& visit) const;

private:
    const SceneTree& tree_;
    const View& view_;
};

}  // namespace platform
