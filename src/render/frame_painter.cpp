#include "render/frame_painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>

namespace render {

namespace {

using platform::DrawList;
using platform::DrawUiItem;
using platform::DrawWorldItem;

// Anti-aliased edges and bilinear filtering reach a pixel or so beyond an item's box.
constexpr float kEdge = 3;
// Rectangles closer than this are painted as one.
constexpr int kJoinGap = 16;
// More rectangles than this are joined, the closest first; when they cover more than this
// share of the screen, everything is painted.
constexpr size_t kMostParts = 12;
constexpr double kMostShare = 0.75;
// A motion smaller than this many pixels at the corners of the item's box (about one pixel
// at the rim of a round picture) does not show yet.
constexpr float kSlightMotion = 1.5f;

bool same_ads(const platform::AdOverlay& a, const platform::AdOverlay& b) {
    const bool timed = a.showing == platform::AdKind::Rewarded;
    return a.showing == b.showing && (!timed || a.shown_for == b.shown_for) && a.can_close == b.can_close &&
           a.banner_visible == b.banner_visible && a.non_personalised == b.non_personalised;
}

bool same_camera(const platform::DrawCamera& a, const platform::DrawCamera& b) {
    return a.center == b.center && a.ortho_size == b.ortho_size && a.aspect == b.aspect;
}

// The screen, the camera, the clear colour and the advertising overlay.
bool same_setting(const DrawList& a, const DrawList& b) {
    return a.screen_w == b.screen_w && a.screen_h == b.screen_h && a.clear == b.clear &&
           same_camera(a.camera, b.camera) && same_ads(a.ads, b.ads);
}

bool same_frame_setting(const DrawList& a, const DrawList& b) {
    return same_setting(a, b) && a.world.size() == b.world.size() && a.ui.size() == b.ui.size();
}

// ---- where an item draws, in screen pixels ----

struct Bounds {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

Bounds turned_box(float cx, float cy, float w, float h, float rotation_deg, float pad) {
    const float rad = rotation_deg * 3.14159265f / 180;
    const float c = std::abs(std::cos(rad)), s = std::abs(std::sin(rad));
    const float ex = (c * std::abs(w) + s * std::abs(h)) / 2 + pad, ey = (s * std::abs(w) + c * std::abs(h)) / 2 + pad;
    return {cx - ex, cy - ey, cx + ex, cy + ey};
}

// A turned picture shows nothing farther from its centre than its reach (a round ornament
// turning: a square round its circle, not its box turned).
Bounds within_reach(Bounds box, float cx, float cy, float rotation_deg, const std::string& picture, float w, float h) {
    if (rotation_deg == 0) return box;
    const float reach = shown_reach(picture, w, h);
    if (reach < 0) return box;
    const float e = reach + kEdge;
    return {std::max(box.x0, cx - e), std::max(box.y0, cy - e), std::min(box.x1, cx + e), std::min(box.y1, cy + e)};
}

Bounds bounds_of(const DrawList& list, const DrawWorldItem& item) {
    const float ppu = list.pixels_per_unit();
    if (item.kind == DrawWorldItem::Kind::Line) {
        const platform::Vec2 a = list.world_to_screen(item.a), b = list.world_to_screen(item.b);
        const float width = std::max(1.0f, item.line_width * ppu);
        const float pad = width * 2.5f + kEdge;  // the glow around the line
        return {std::min(a.x, b.x) - pad, std::min(a.y, b.y) - pad, std::max(a.x, b.x) + pad, std::max(a.y, b.y) + pad};
    }
    const platform::Vec2 c = list.world_to_screen(item.position);
    const float w = item.size.x * ppu, h = item.size.y * ppu;
    return within_reach(turned_box(c.x, c.y, w, h, item.rotation_deg, kEdge), c.x, c.y, item.rotation_deg, item.picture,
                        w, h);
}

Bounds bounds_of(const DrawUiItem& item) {
    if (item.kind == DrawUiItem::Kind::Slider) {
        const float knob = item.h * 1.8f;
        const float cy = item.y + item.h / 2, half = std::max(item.h, knob) / 2;
        return {item.x - knob / 2 - kEdge, cy - half - kEdge, item.x + item.w + knob / 2 + kEdge, cy + half + kEdge};
    }
    const float cx = item.x + item.w / 2, cy = item.y + item.h / 2;
    const Bounds box = turned_box(cx, cy, item.w, item.h, item.rotation_deg, kEdge);
    return item.kind == DrawUiItem::Kind::Image
               ? within_reach(box, cx, cy, item.rotation_deg, item.picture, item.w, item.h)
               : box;
}

// ---- rectangles ----

PixelRect to_pixels(const Bounds& b, int w, int h) {
    const int x0 = std::clamp(static_cast<int>(std::floor(b.x0)), 0, w);
    const int y0 = std::clamp(static_cast<int>(std::floor(b.y0)), 0, h);
    const int x1 = std::clamp(static_cast<int>(std::ceil(b.x1)), 0, w);
    const int y1 = std::clamp(static_cast<int>(std::ceil(b.y1)), 0, h);
    return {x0, y0, x1 - x0, y1 - y0};
}

bool near(const PixelRect& a, const PixelRect& b) {
    return a.x <= b.x + b.w + kJoinGap && b.x <= a.x + a.w + kJoinGap && a.y <= b.y + b.h + kJoinGap &&
           b.y <= a.y + a.h + kJoinGap;
}

PixelRect join(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

long area(const PixelRect& r) { return static_cast<long>(r.w) * r.h; }

void add_rect(std::vector<PixelRect>& rects, PixelRect r) {
    if (r.w <= 0 || r.h <= 0) return;
    // Swallow every rectangle the new one touches, until it touches none.
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < rects.size(); ++i) {
            if (near(rects[i], r)) {
                r = join(rects[i], r);
                rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(i));
                joined = true;
                break;
            }
        }
    }
    rects.push_back(r);
}

// Joins the two rectangles whose union paints the fewest extra pixels, until at most `most`
// are left.
void join_closest(std::vector<PixelRect>& rects, size_t most) {
    while (rects.size() > most) {
        size_t a = 0, b = 1;
        long best = -1;
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                const long extra = area(join(rects[i], rects[j])) - area(rects[i]) - area(rects[j]);
                if (best < 0 || extra < best) best = extra, a = i, b = j;
            }
        const PixelRect joined = join(rects[a], rects[b]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(b));
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(a));
        add_rect(rects, joined);
    }
}

// ---- items of two lists by the node that draws them ----

// For each item of `now`, the index of the item of `was` that the same node draws as the
// same kind of item (the n-th such of the node when it draws several), or -1 for a new item.
template <class Item>
std::vector<int> match_by_node(const std::vector<Item>& now, const std::vector<Item>& was) {
    std::vector<int> match(now.size(), -1);
    bool same_nodes = now.size() == was.size();
    for (size_t i = 0; same_nodes && i < now.size(); ++i)
        same_nodes = now[i].node == was[i].node && now[i].kind == was[i].kind;
    if (same_nodes) {
        for (size_t i = 0; i < now.size(); ++i) match[i] = static_cast<int>(i);
        return match;
    }
    auto key = [](const Item& item, int nth) {
        return (static_cast<uint64_t>(item.node) << 32) | (static_cast<uint64_t>(nth) << 4) |
               static_cast<uint64_t>(item.kind);
    };
    std::unordered_map<uint64_t, int> seen;  // node and kind -> items of them so far
    std::unordered_map<uint64_t, int> where;
    for (size_t j = 0; j < was.size(); ++j) where[key(was[j], seen[key(was[j], 0)]++)] = static_cast<int>(j);
    seen.clear();
    for (size_t i = 0; i < now.size(); ++i) {
        auto it = where.find(key(now[i], seen[key(now[i], 0)]++));
        if (it != where.end()) match[i] = it->second;
    }
    return match;
}

// Of the matched items, in the order of `now`, those that keep their order among the others:
// a longest run of increasing indices into `was`. Any two items whose order changed cannot
// both keep it.
std::vector<bool> keeping_order(const std::vector<int>& match) {
    std::vector<bool> keeps(match.size(), false);
    std::vector<int> tails;  // tails[k]: position in `match` ending the best run of length k + 1
    std::vector<int> before(match.size(), -1);
    for (size_t i = 0; i < match.size(); ++i) {
        if (match[i] < 0) continue;
        auto at = std::lower_bound(tails.begin(), tails.end(), match[i],
                                   [&](int t, int value) { return match[static_cast<size_t>(t)] < value; });
        if (at != tails.begin()) before[i] = *(at - 1);
        if (at == tails.end()) tails.push_back(static_cast<int>(i));
        else *at = static_cast<int>(i);
    }
    for (int i = tails.empty() ? -1 : tails.back(); i >= 0; i = before[static_cast<size_t>(i)])
        keeps[static_cast<size_t>(i)] = true;
    return keeps;
}

// Adds the rectangles where `now` draws other pixels than `was`: around every item that
// appeared, vanished, changed or changed places with another in the drawing order, where it
// was and where it is. same(a, b): whether two items draw the same pixels.
template <class Item, class Same, class BoundsNow, class BoundsWas>
void add_changes(const std::vector<Item>& now, const std::vector<Item>& was, Same same, BoundsNow bounds_now,
                 BoundsWas bounds_was, std::vector<PixelRect>& rects) {
    const std::vector<int> match = match_by_node(now, was);
    const std::vector<bool> keeps = keeping_order(match);
    std::vector<bool> matched(was.size(), false);
    for (size_t i = 0; i < now.size(); ++i) {
        const int j = match[i];
        if (j < 0) {
            add_rect(rects, bounds_now(now[i]));
            continue;
        }
        matched[static_cast<size_t>(j)] = true;
        if (keeps[i] && same(now[i], was[static_cast<size_t>(j)])) continue;
        add_rect(rects, bounds_was(was[static_cast<size_t>(j)]));
        add_rect(rects, bounds_now(now[i]));
    }
    for (size_t j = 0; j < was.size(); ++j)
        if (!matched[j]) add_rect(rects, bounds_was(was[j]));
}

// ---- motion too small to see ----

platform::Vec2 corner(float cx, float cy, float w, float h, float rotation_deg, int i) {
    const float rad = rotation_deg * 3.14159265f / 180;
    const float c = std::cos(rad), s = std::sin(rad);
    const float dx = (i & 1 ? w : -w) / 2, dy = (i & 2 ? h : -h) / 2;
    return {cx + dx * c - dy * s, cy + dx * s + dy * c};
}

// How far the corners of a box move from one placement to another, in pixels.
float corner_travel(float cx0, float cy0, float w0, float h0, float r0, float cx1, float cy1, float w1, float h1,
                    float r1) {
    float most = 0;
    for (int i = 0; i < 4; ++i) {
        const platform::Vec2 a = corner(cx0, cy0, w0, h0, r0, i), b = corner(cx1, cy1, w1, h1, r1, i);
        most = std::max(most, std::hypot(a.x - b.x, a.y - b.y));
    }
    return most;
}

// How far what a picture shows moves from one placement to another, in pixels: for a picture
// turning at one size whose reach is known (a round ornament), its centre's travel and its
// rim's turn; otherwise its corners' travel.
float picture_travel(const std::string& picture, float cx0, float cy0, float w0, float h0, float r0, float cx1,
                     float cy1, float w1, float h1, float r1) {
    const float reach = w0 == w1 && h0 == h1 && r0 != r1 ? shown_reach(picture, w1, h1) : -1;
    if (reach < 0) return corner_travel(cx0, cy0, w0, h0, r0, cx1, cy1, w1, h1, r1);
    const float turn = std::abs(std::remainder(r1 - r0, 360.0f)) * 3.14159265f / 180;
    return std::hypot(cx1 - cx0, cy1 - cy0) + reach * turn;
}

// Pixels an item moved, or -1 when it changed in any other way than its place, size or turn.
float travel(const DrawList& list, const DrawWorldItem& was, const DrawWorldItem& now) {
    DrawWorldItem moved = was;
    moved.position = now.position;
    moved.size = now.size;
    moved.rotation_deg = now.rotation_deg;
    moved.a = now.a;
    moved.b = now.b;
    if (!same_item(moved, now) || now.shine) return -1;
    if (now.kind == DrawWorldItem::Kind::Line) {
        const platform::Vec2 a0 = list.world_to_screen(was.a), a1 = list.world_to_screen(now.a);
        const platform::Vec2 b0 = list.world_to_screen(was.b), b1 = list.world_to_screen(now.b);
        return std::max(std::hypot(a0.x - a1.x, a0.y - a1.y), std::hypot(b0.x - b1.x, b0.y - b1.y));
    }
    const float ppu = list.pixels_per_unit();
    const platform::Vec2 c0 = list.world_to_screen(was.position), c1 = list.world_to_screen(now.position);
    return picture_travel(now.picture, c0.x, c0.y, was.size.x * ppu, was.size.y * ppu, was.rotation_deg, c1.x, c1.y,
                          now.size.x * ppu, now.size.y * ppu, now.rotation_deg);
}

float travel(const DrawUiItem& was, const DrawUiItem& now) {
    DrawUiItem moved = was;
    moved.x = now.x;
    moved.y = now.y;
    moved.w = now.w;
    moved.h = now.h;
    moved.rotation_deg = now.rotation_deg;
    if (!same_item(moved, now)) return -1;
    const std::string picture = now.kind == DrawUiItem::Kind::Image ? now.picture : std::string{};
    return picture_travel(picture, was.x + was.w / 2, was.y + was.h / 2, was.w, was.h, was.rotation_deg,
                          now.x + now.w / 2, now.y + now.h / 2, now.w, now.h, now.rotation_deg);
}

}  // namespace

// True when `list` differs from `shown` only by items that moved, grew or turned by less
// than kSlightMotion pixels.
bool only_slight_motion(const DrawList& list, const DrawList& shown) {
    if (!same_frame_setting(list, shown)) return false;
    for (size_t i = 0; i < list.world.size(); ++i) {
        if (same_item(list.world[i], shown.world[i]) && !(list.world[i].shine && list.frame != shown.frame)) continue;
        const float moved = travel(list, shown.world[i], list.world[i]);
        if (moved < 0 || moved > kSlightMotion) return false;
    }
    for (size_t i = 0; i < list.ui.size(); ++i) {
        if (same_item(list.ui[i], shown.ui[i])) continue;
        const float moved = travel(shown.ui[i], list.ui[i]);
        if (moved < 0 || moved > kSlightMotion) return false;
    }
    return true;
}

bool same_item(const DrawWorldItem& a, const DrawWorldItem& b) {
    return a.kind == b.kind && a.picture == b.picture && a.position == b.position && a.size == b.size &&
           a.rotation_deg == b.rotation_deg && a.a == b.a && a.b == b.b && a.line_width == b.line_width &&
           a.order == b.order && a.grey == b.grey && a.shine == b.shine && a.tint == b.tint;
}

bool same_item(const DrawUiItem& a, const DrawUiItem& b) {
    return a.kind == b.kind && a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h &&
           a.rotation_deg == b.rotation_deg && a.picture == b.picture && a.color == b.color && a.text == b.text &&
           a.font_px == b.font_px && a.align == b.align && a.bold == b.bold && a.slider_value == b.slider_value &&
           a.grey == b.grey;
}

bool same_picture(const DrawList& a, const DrawList& b) {
    if (!same_frame_setting(a, b)) return false;
    for (size_t i = 0; i < a.world.size(); ++i) {
        if (!same_item(a.world[i], b.world[i])) return false;
        // The shine's band sweeps with the frame counter.
        if (a.world[i].shine && a.frame != b.frame) return false;
    }
    for (size_t i = 0; i < a.ui.size(); ++i)
        if (!same_item(a.ui[i], b.ui[i])) return false;
    return true;
}

void FramePainter::start_anew() {
    shown_valid_ = previous_valid_ = false;
    incomplete_ = false;
    resized_.clear();
    splitting_ = false;
    held_.clear();
}

std::chrono::steady_clock::duration FramePainter::whole_paint_takes() const {
    return *std::max_element(std::begin(whole_paints_), std::end(whole_paints_));
}

void FramePainter::whole_paint_took(std::chrono::steady_clock::duration took) {
    whole_paints_[whole_paints_at_] = took;
    whole_paints_at_ = (whole_paints_at_ + 1) % static_cast<int>(std::size(whole_paints_));
}

void FramePainter::paint_whole(const DrawList& list, const ShownSizes* before, const PutPixels& put) {
    using Clock = std::chrono::steady_clock;
    const PixelRect whole{0, 0, std::max(list.screen_w, 0), std::max(list.screen_h, 0)};
    if (whole.w <= 0 || whole.h <= 0) return;
    const Clock::time_point start = Clock::now();
    const int half = (whole.h / 2 + kBand - 1) / kBand * kBand;  // whole bands
    if (budget_.count() == 0 || whole_paint_takes() <= budget_ * 3 || half >= whole.h) {
        paint_part(list, whole, false, before, put, true);
        whole_paint_took(Clock::now() - start);
        changed_.push_back(whole);
        return;
    }
    // The upper half now, held; the rest in the next call (finish_split).
    held_.clear();
    held_bands_.clear();
    paint_part(
        list, {0, 0, whole.w, half}, false, before,
        [&](const PixelRect& r, const uint8_t* rgba) {
            held_bands_.push_back(r);
            Image band;
            band.w = r.w, band.h = r.h;
            band.rgba.assign(rgba, rgba + static_cast<size_t>(r.w) * r.h * 4);
            held_.push_back(std::move(band));
        },
        true);
    splitting_ = true;
    split_list_ = list;
    split_has_before_ = before != nullptr;
    split_before_ = before ? *before : ShownSizes{};
    split_rows_ = half;
    split_took_ = Clock::now() - start;
}

bool FramePainter::finish_split(const PutPixels& put) {
    using Clock = std::chrono::steady_clock;
    if (!splitting_) return false;
    splitting_ = false;
    const Clock::time_point start = Clock::now();
    const DrawList& list = split_list_;
    const PixelRect whole{0, 0, list.screen_w, list.screen_h};
    for (size_t i = 0; i < held_.size(); ++i) put(held_bands_[i], held_[i].rgba.data());
    held_.clear();
    paint_part(list, {0, split_rows_, whole.w, whole.h - split_rows_}, true,
               split_has_before_ ? &split_before_ : nullptr, put, true);
    whole_paint_took(split_took_ + (Clock::now() - start));
    changed_.assign(1, whole);
    resized_ = split_has_before_ ? resized_pictures(list, split_before_) : std::vector<PixelRect>{};
    shown_ = list;
    shown_valid_ = true;
    incomplete_ = waiting_ = false;
    screen_has_picture_ = true;
    return true;
}

bool FramePainter::pictures_ready(const DrawList& list, const ShownSizes* before, const PutPixels& put) {
    using Clock = std::chrono::steady_clock;
    const PixelRect whole{0, 0, std::max(list.screen_w, 0), std::max(list.screen_h, 0)};
    if (!screen_has_picture_ && whole.w > 0 && whole.h > 0) {
        // A screen that shows nothing gets the frame's colours at once (the stand-ins of its
        // backgrounds), and the frame once its pictures are drawn.
        paint_stand_ins(list, put);
        changed_.push_back(whole);
        shown_ = previous_ = list;
        shown_valid_ = previous_valid_ = true;
        incomplete_ = waiting_ = true;
        screen_has_picture_ = true;
        resized_.clear();
        return false;
    }
    const Clock::time_point start = Clock::now();
    const PicturesDrawn drawn = draw_missing_pictures_within(list, before, budget_);
    // Painted in the same call when the drawing took little, so little that a paint of the
    // whole screen (as long as the last one took) still fits in the budget.
    const Clock::duration took = Clock::now() - start;
    if (drawn.ready && (!drawn.drew || (took < budget_ / 2 && took + whole_paint_takes() < budget_))) {
        waiting_ = false;
        return true;
    }
    waiting_ = true;
    previous_ = list;
    previous_valid_ = true;
    return false;
}

const std::vector<PixelRect>& FramePainter::paint(const DrawList& list, const PutPixels& put) {
    changed_.clear();
    // A frame painted half is finished first: this call's list waits for the next.
    if (finish_split(put)) {
        waiting_ = !same_picture(list, split_list_);
        return changed_;
    }
    // Pictures changing size since the frame shown may be drawn from a nearby size; not when
    // the screen or the camera changed, which shows every picture at a new size. A new
    // scene's frames that wait for their pictures take the sizes of the frame asked for
    // before: a picture that grows while the scene comes in is drawn now and then, not at
    // every size it passes through.
    const bool same_view = shown_valid_ && !incomplete_ && same_setting(list, shown_);
    const bool from_previous = !same_view && budget_.count() > 0 && previous_valid_ && same_setting(list, previous_);
    const ShownSizes before = same_view ? shown_sizes(shown_) : from_previous ? shown_sizes(previous_) : ShownSizes{};
    const ShownSizes* sizes = same_view || from_previous ? &before : nullptr;
    if (budget_.count() > 0 && !pictures_ready(list, sizes, put)) return changed_;
    const bool moving = !previous_valid_ || !same_picture(list, previous_);
    DrawList last;  // the list of the previous call, for how far each item moved since
    const bool last_valid = previous_valid_;
    std::swap(last, previous_);
    previous_ = list;
    previous_valid_ = true;
    // While things move, a motion too small to see waits until it adds up, or until the
    // motion ends.
    holding_motion_ = same_view && moving && only_slight_motion(list, shown_);
    if (holding_motion_) return changed_;
    if (same_view && same_picture(list, shown_)) {
        // Still now: pictures that were drawn from a nearby size while they changed size are
        // painted once more, at their own size.
        for (size_t i = 0; i < resized_.size(); ++i) paint_part(list, resized_[i], i > 0, nullptr, put);
        changed_.swap(resized_);
        resized_.clear();
        return changed_;
    }
    held_world_.clear();
    held_ui_.clear();
    if (!same_view || !paint_parts(list, before, put, moving ? (last_valid ? &last : nullptr) : nullptr, moving)) {
        changed_.clear();
        paint_whole(list, sizes, put);
        if (splitting_) {
            waiting_ = true;
            return changed_;
        }
    }
    resized_ = sizes ? resized_pictures(list, before) : std::vector<PixelRect>{};
    DrawList now_shown = list;
    for (const size_t i : held_world_) now_shown.world[i] = shown_.world[i];
    for (const size_t i : held_ui_) now_shown.ui[i] = shown_.ui[i];
    shown_ = std::move(now_shown);
    shown_valid_ = true;
    incomplete_ = false;
    if (!changed_.empty()) screen_has_picture_ = true;
    return changed_;
}

// Paints only around the items that changed; false when that is not worth it or not right.
// hold_slight: things are moving, and an item that moved only slightly since it was shown,
// and whose places no painted rectangle reaches, is left as it is shown (held_world_,
// held_ui_), to be painted once its motion adds up (a slowly turning ornament beside a
// faster one is painted every other frame, not with the faster one every frame).
bool FramePainter::paint_parts(const DrawList& list, const ShownSizes& before, const PutPixels& put,
                               const DrawList* last, bool hold_slight) {
    if (list.ads.showing != platform::AdKind::None) return false;
    const int w = list.screen_w, h = list.screen_h;
    if (w <= 0 || h <= 0) return false;

    const bool shine_moved = list.frame != shown_.frame;
    auto same_world = [&](const DrawWorldItem& a, const DrawWorldItem& b) {
        return same_item(a, b) && !(a.shine && shine_moved);
    };
    // The items, item for item as shown, that moved slightly. Leaving one as shown must not
    // cost a frame painted for it alone: it waits when its motion will not add up by the next
    // frame at the pace of the last one, or when the next frame is painted anyway, an item
    // moving farther than a slight motion a frame.
    std::vector<bool> slight_world(list.world.size(), false), slight_ui(list.ui.size(), false);
    std::vector<float> due_world(list.world.size(), 0), due_ui(list.ui.size(), 0);  // by the next frame
    bool next_painted = false;
    const bool last_aligned = last && same_frame_setting(list, *last);
    if (hold_slight && same_frame_setting(list, shown_)) {
        for (size_t i = 0; i < list.world.size(); ++i) {
            const DrawWorldItem &now = list.world[i], &was = shown_.world[i];
            if (now.node != was.node || now.kind != was.kind || same_world(now, was)) continue;
            const float moved = travel(list, was, now);
            slight_world[i] = moved >= 0 && moved <= kSlightMotion;
            const float step = last_aligned && last->world[i].node == now.node ? travel(list, last->world[i], now) : -1;
            due_world[i] = step < 0 ? 2 * kSlightMotion : moved + step;
            next_painted = next_painted || step > kSlightMotion;
        }
        for (size_t i = 0; i < list.ui.size(); ++i) {
            const DrawUiItem &now = list.ui[i], &was = shown_.ui[i];
            if (now.node != was.node || now.kind != was.kind || same_item(now, was)) continue;
            const float moved = travel(was, now);
            slight_ui[i] = moved >= 0 && moved <= kSlightMotion;
            const float step = last_aligned && last->ui[i].node == now.node ? travel(last->ui[i], now) : -1;
            due_ui[i] = step < 0 ? 2 * kSlightMotion : moved + step;
            next_painted = next_painted || step > kSlightMotion;
        }
        if (!next_painted) {
            for (size_t i = 0; i < list.world.size(); ++i)
                slight_world[i] = slight_world[i] && due_world[i] <= kSlightMotion;
            for (size_t i = 0; i < list.ui.size(); ++i) slight_ui[i] = slight_ui[i] && due_ui[i] <= kSlightMotion;
        }
    }
    auto overlap = [](const PixelRect& a, const PixelRect& b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    std::vector<PixelRect> rects;
    for (bool again = true; again;) {
        // Pictures that were changing size in the last frame painted were drawn from a nearby
        // size; they are painted again at their own size.
        rects.clear();
        for (const PixelRect& r : resized_) add_rect(rects, r);
        add_changes(
            list.world, shown_.world,
            [&](const DrawWorldItem& a, const DrawWorldItem& b) {
                return slight_world[static_cast<size_t>(&a - list.world.data())] || same_world(a, b);
            },
            [&](const DrawWorldItem& item) { return to_pixels(bounds_of(list, item), w, h); },
            [&](const DrawWorldItem& item) { return to_pixels(bounds_of(shown_, item), w, h); }, rects);
        add_changes(
            list.ui, shown_.ui,
            [&](const DrawUiItem& a, const DrawUiItem& b) {
                return slight_ui[static_cast<size_t>(&a - list.ui.data())] || same_item(a, b);
            },
            [&](const DrawUiItem& item) { return to_pixels(bounds_of(item), w, h); },
            [&](const DrawUiItem& item) { return to_pixels(bounds_of(item), w, h); }, rects);
        join_closest(rects, kMostParts);
        // An item left as shown must lie wholly outside what is painted, where it was and
        // where it is; one that does not is painted too, and the rectangles worked out anew.
        auto reached = [&](const PixelRect& was, const PixelRect& now) {
            for (const PixelRect& r : rects)
                if (overlap(r, was) || overlap(r, now)) return true;
            return false;
        };
        again = false;
        for (size_t i = 0; i < list.world.size(); ++i)
            if (slight_world[i] && reached(to_pixels(bounds_of(shown_, shown_.world[i]), w, h),
                                           to_pixels(bounds_of(list, list.world[i]), w, h)))
                slight_world[i] = false, again = true;
        for (size_t i = 0; i < list.ui.size(); ++i)
            if (slight_ui[i] &&
                reached(to_pixels(bounds_of(shown_.ui[i]), w, h), to_pixels(bounds_of(list.ui[i]), w, h)))
                slight_ui[i] = false, again = true;
    }
    double painted = 0;
    for (const PixelRect& r : rects) painted += static_cast<double>(area(r));
    if (painted > kMostShare * w * h) return false;
    for (size_t i = 0; i < rects.size(); ++i) paint_part(list, rects[i], i > 0, &before, put);
    changed_ = std::move(rects);
    for (size_t i = 0; i < list.world.size(); ++i)
        if (slight_world[i]) held_world_.push_back(i);
    for (size_t i = 0; i < list.ui.size(); ++i)
        if (slight_ui[i]) held_ui_.push_back(i);
    return true;
}

void FramePainter::paint_part(const DrawList& list, const PixelRect& r, bool same_frame, const ShownSizes* before,
                              const PutPixels& put, bool side_by_side) {
    // A frame painted whole (a scene's first, a dialog's shade over the screen, an
    // advertisement that shows or closes) is painted a few bands at once, no more than there
    // are threads to paint them and as many each time; the rectangles of any other by this
    // thread alone, which leaves sleeping helpers asleep and holds a band's pixels only.
    const int bands = (r.h + kBand - 1) / kBand;
    const int threads = side_by_side ? picture_workers() + 1 : 1;
    const int rounds = std::max((bands + threads - 1) / threads, 1);
    const int at_once = (bands + rounds - 1) / rounds;
    for (int y = r.y; y < r.y + r.h;) {
        bands_.clear();
        for (; y < r.y + r.h && static_cast<int>(bands_.size()) < at_once; y += kBand)
            bands_.push_back({r.x, y, r.w, std::min(kBand, r.y + r.h - y)});
        render_parts(list, bands_, parts_, same_frame || bands_[0].y > r.y, before);
        for (size_t i = 0; i < bands_.size(); ++i) put(bands_[i], parts_[i].rgba.data());
    }
    // The pixels of the bands painted besides the first are let go: whole frames are rare.
    if (parts_.size() > 1) parts_.resize(1);
}

void FramePainter::paint_stand_ins(const DrawList& list, const PutPixels& put) {
    // Drawn an eighth as wide and high, then each pixel shown as k x k: a background's plain
    // colours look the same, for a 64th of the pixels drawn and of the new memory touched
    // (whose first touch costs more than the drawing), in the page's first frame.
    constexpr int k = 8;
    DrawList small = list;
    small.screen_w = (list.screen_w + k - 1) / k;
    small.screen_h = (list.screen_h + k - 1) / k;
    for (DrawUiItem& item : small.ui) item.x /= k, item.y /= k, item.w /= k, item.h /= k;
    std::vector<Image> drawn;
    render_parts(small, {PixelRect{0, 0, small.screen_w, small.screen_h}}, drawn, false, nullptr, true);
    const Image& from = drawn[0];
    std::vector<uint32_t> band;
    for (int y0 = 0; y0 < list.screen_h; y0 += kBand) {
        const PixelRect r{0, y0, list.screen_w, std::min(kBand, list.screen_h - y0)};
        band.resize(static_cast<size_t>(r.w) * r.h);
        for (int y = 0; y < r.h; ++y) {
            uint32_t* row = &band[static_cast<size_t>(y) * r.w];
            if (y > 0 && (y0 + y) / k == (y0 + y - 1) / k) {
                std::copy(row - r.w, row, row);
                continue;
            }
            const uint8_t* src = from.row((y0 + y) / k);
            for (int x = 0; x < r.w; ++x) std::memcpy(&row[x], src + static_cast<size_t>(x / k) * 4, 4);
        }
        put(r, reinterpret_cast<const uint8_t*>(band.data()));
    }
    let_go_of_stand_ins(small);  // shown once; the frame's own pictures follow
}

std::vector<PixelRect> resized_pictures(const DrawList& list, const ShownSizes& before) {
    std::vector<PixelRect> rects;
    const int w = list.screen_w, h = list.screen_h;
    const float ppu = list.pixels_per_unit();
    for (const DrawWorldItem& item : list.world)
        if (item.kind == DrawWorldItem::Kind::Sprite &&
            changing_size(before, item.picture, item.size.x * ppu, item.size.y * ppu))
            add_rect(rects, to_pixels(bounds_of(list, item), w, h));
    for (const DrawUiItem& item : list.ui)
        if (item.kind == DrawUiItem::Kind::Image && changing_size(before, item.picture, item.w, item.h))
            add_rect(rects, to_pixels(bounds_of(item), w, h));
    return rects;
}

}  // namespace render
