/*
 * Turns the node tree into pixel rectangles by passing a box down from a canvas, which starts as
 * the whole screen, through each parent to its child. One path climbs from a single node to its
 * nearest canvas and places the chain back down; the other descends from each active canvas and
 * hands every active node to a visitor. Nothing is cached, so results follow the current tree and
 * screen size.
 */
#include "platform/ui_layout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/scene_tree.h"
#include "platform/view.h"

namespace platform {

namespace {
// A node's screen rectangle inside its parent's: stretched to it (no rect, or a stretching
// one), or placed at its anchor. `s` is the canvas scale, `sx`/`sy` the parents' scales.
UiRect place_in_parent(const Node& n, UiRect p, float s, float sx, float sy) {
    // The node's own scale shrinks or grows the box round the parent's middle: a 100 wide parent
    // at scale 0.5 gives 50, starting 25 in.
    if (!n.rect || n.rect->stretch) {
        float w = p.w * n.local_scale().x, h = p.h * n.local_scale().y;
        return {p.x + (p.w - w) * 0.5f, p.y + (p.h - h) * 0.5f, w, h};
    }
    const RectTransform& r = *n.rect;
    // The anchor is a fraction of the parent's box, the position an offset in canvas units. With a
    // 1080 wide parent at 0, anchor 0.5, position 100, s = 1 and sx = 0.5, the centre is 540 + 50
    // = 590. The node's own scale changes its size, not its centre.
    float cx = p.x + r.anchor.x * p.w + r.position.x * s * sx;
    float cy = p.y + r.anchor.y * p.h + r.position.y * s * sy;
    float w = r.size.x * s * sx * n.local_scale().x, h = r.size.y * s * sy * n.local_scale().y;
    return {cx - w * 0.5f, cy - h * 0.5f, w, h};
}
}  // namespace

float UiLayout::canvas_scale(NodeRef canvas_node) const {
    Node* n = canvas_node.get();
    if (!n || !n->canvas) return 1;
    const CanvasScaler& c = *n->canvas;
    const Screen& screen = view_.screen();
    // Mixing logarithms multiplies the ratios: width ratio 2, height ratio 1 and match 0.5 give
    // the square root of 2, about 1.41. Match 0 follows the width alone, 1 the height.
    float lw = std::log(static_cast<float>(screen.width) / c.reference.x);
    float lh = std::log(static_cast<float>(screen.height) / c.reference.y);
    return std::exp((1 - c.match) * lw + c.match * lh);
}

std::optional<UiRect> UiLayout::rect_of(NodeRef ref) const {
    // Chain from the node up to its canvas.
    std::vector<const Node*> chain;
    const Node* canvas = nullptr;
    for (const Node* n = ref.get(); n; n = n->parent().get()) {
        if (n->canvas) {
            canvas = n;
            break;
        }
        chain.push_back(n);
    }
    if (!canvas) return std::nullopt;
    const float s = canvas_scale(canvas->self());
    UiRect box{0, 0, static_cast<float>(view_.screen().width), static_cast<float>(view_.screen().height)};
    float sx = 1, sy = 1;
    // The chain was gathered from the node upwards, so it is read backwards. A node's scale joins
    // sx and sy only after it is placed, for its children.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        box = place_in_parent(**it, box, s, sx, sy);
        sx *= (*it)->local_scale().x;
        sy *= (*it)->local_scale().y;
    }
    return box;
}

std::optional<UiRect> UiLayout::tap_rect_of(NodeRef ref) const {
    std::optional<UiRect> box = rect_of(ref);
    const Node* n = ref.get();
    if (!box || !n || !n->button) return box;
    const Node* canvas = n;
    while (canvas && !canvas->canvas) canvas = canvas->parent().get();
    // The minimum is scaled by the canvas alone, so a button scaled down keeps its full tap size.
    return tap_area(*box, n->button->min_tap, canvas ? canvas_scale(canvas->self()) : 1.0f);
}

void UiLayout::walk(const Visitor& visit) const {
    std::vector<const Node*> canvases;
    for (NodeRef ref : tree_.nodes_with(PartKind::Canvas))
        if (const Node* n = tree_.resolve(ref); n && n->canvas && n->active_in_hierarchy()) canvases.push_back(n);
    // Serial settles equal sort orders, since std::sort does not keep the order of ties.
    std::sort(canvases.begin(), canvases.end(), [](const Node* a, const Node* b) {
        return a->canvas->sort_order != b->canvas->sort_order ? a->canvas->sort_order < b->canvas->sort_order
                                                              : a->serial() < b->serial();
    });
    const UiRect screen{0, 0, static_cast<float>(view_.screen().width), static_cast<float>(view_.screen().height)};
    for (const Node* canvas : canvases) {
        const float s = canvas_scale(canvas->self());
        std::function<void(const Node&, const UiRect&, float, float)> walk_node =
            [&](const Node& n, const UiRect& parent, float sx, float sy) {
                UiRect box = parent;
                const float ksx = sx * n.local_scale().x, ksy = sy * n.local_scale().y;
                if (&n != canvas) {
                    box = place_in_parent(n, parent, s, sx, sy);
                    // Visiting a node before its children puts parents underneath. Text size
                    // follows the vertical scale, the node's own included.
                    visit(n, box, s * ksy);
                }
                for (NodeRef k : n.children()) {
                    const Node* kn = k.get();
                    // An inactive child hides its whole subtree. Its own flag is enough here, as
                    // everything above has been checked.
                    if (kn && kn->active_self()) walk_node(*kn, box, ksx, ksy);
                }
            };
        walk_node(*canvas, screen, 1, 1);
    }
}

}  // namespace platform
