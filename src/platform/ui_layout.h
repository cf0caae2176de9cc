// Interface layout: where user-interface nodes sit on the screen. A canvas (CanvasScaler)
// scales its design resolution to the screen; under it a node without a RectTransform, or
// with a stretching one, fills its parent's rectangle, any other sits at its anchor. Canvases
// draw in sort order, then creation order; under a canvas a parent is drawn under its
// children, children in order.
#pragma once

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

class UiLayout {
public:
    UiLayout(const SceneTree& tree, const View& view) : tree_(tree), view_(view) {}

    // Pixels per canvas unit: the screen's width and height ratios to the design
    // resolution, mixed by the canvas's match (geometrically).
    float canvas_scale(NodeRef canvas_node) const;
    // Screen rectangle of a user-interface node; none when it is under no canvas.
    std::optional<UiRect> rect_of(NodeRef node) const;
    // Every interface node active in the hierarchy, in drawing order, with its screen
    // rectangle and the pixel size of one canvas unit of its text.
    using Visitor = std::function<void(const Node&, const UiRect&, float font_scale)>;
    void walk(const Visitor& visit) const;

private:
    const SceneTree& tree_;
    const View& view_;
};

}  // namespace platform
