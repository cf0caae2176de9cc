#include "render/canvas.h"

#include <bit>
#include <cstring>
#include <new>
#include <type_traits>

namespace render {

namespace {

constexpr float kPi = 3.14159265358979f;

// Rounds to the nearest byte. The clamp comes first, so the largest value is 255.5, which is cut
// to 255 and cannot wrap to 0.
uint8_t to_byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); }

inline float fast_hypot(float x, float y) { return std::sqrt(x * x + y * y); }

// Images of this many bytes or more have their memory first touched side by side, a page
// at a time.
constexpr size_t kTouchFirstFrom = 256 << 10, kPage = 4096;

// Divides by 255 without a division, rounding down, for values up to 255 * 255. That largest one
// gives (65025 + 1 + 254) >> 8 = 255, so full times full stays full.
inline uint8_t div255(int v) { return static_cast<uint8_t>((v + 1 + (v >> 8)) >> 8); }

// Blends a premultiplied colour (0..255 scale) onto one straight-alpha pixel.
inline void blend_premultiplied(uint8_t* d, float pr, float pg, float pb, float pa) {
    // Too faint to show, and it keeps pa well away from zero for the division below.
    if (pa <= 0.01f) return;
    // A clear pixel's colour bytes mean nothing and must not be mixed in. The new colour is stored
    // alone, divided back to straight alpha: 50 at an alpha of 100 becomes 127.5, stored as 128.
    if (d[3] == 0) {
        const float k = 255 / pa;
        d[0] = to_byte(pr * k);
        d[1] = to_byte(pg * k);
        d[2] = to_byte(pb * k);
        d[3] = to_byte(pa);
        return;
    }
    // An opaque pixel stays opaque, so its alpha is left alone and no division is needed.
    if (d[3] == 255) {
        float k = 1 - pa / 255;
        d[0] = to_byte(pr + d[0] * k);
        d[1] = to_byte(pg + d[1] * k);
        d[2] = to_byte(pb + d[2] * k);
        return;
    }
    // da is what still shows of the pixel's own alpha. An alpha of 51 (0.2) under a pa of 127.5
    // (0.5) leaves da = 0.1, so out_a is 0.6 and 153 is stored. Dividing the colours by out_a
    // makes them straight again.
    float da = d[3] / 255.0f * (1 - pa / 255);
    float out_a = pa / 255 + da;
    if (out_a <= 0) return;
    d[0] = to_byte((pr + d[0] * da) / out_a);
    d[1] = to_byte((pg + d[1] * da) / out_a);
    d[2] = to_byte((pb + d[2] * da) / out_a);
    d[3] = to_byte(out_a * 255);
}

}  // namespace

Image make_image(int w, int h, Color fill) {
    Image img;
    // A negative size becomes 0 and gives an empty image, which clear(), blit() and draw_image()
    // leave alone.
    img.w = std::max(w, 0);
    img.h = std::max(h, 0);
    const size_t bytes = static_cast<size_t>(img.w) * img.h * 4;
    if (bytes >= kTouchFirstFrom) {
        // A large image's memory comes new from the system, whose first touch of each page
        // costs more than writing the page: while a picture is drawn, the pages are first
        // touched side by side (rows_side_by_side), and then cleared as one.
        img.rgba.reserve(bytes);
        // The resize below stays within the reserved capacity, so it clears these same pages and
        // does not move to new memory.
        uint8_t* storage = img.rgba.data();
        // Rounded up so that a last, partly used page counts too: 300 x 300 pixels are 360000
        // bytes, or 88 pages.
        const int pages = static_cast<int>((bytes + kPage - 1) / kPage);
        rows_side_by_side(0, pages, 1, static_cast<long long>(bytes / 4), [&](int a, int b) {
            for (int i = a; i < b; ++i) ::new (storage + static_cast<size_t>(i) * kPage) uint8_t(0);
        });
    }
    img.rgba.resize(bytes);  // all clear
    if (fill.r != 0 || fill.g != 0 || fill.b != 0 || fill.a != 0) clear(img, fill);
    return img;
}

void clear(Image& img, Color fill) {
    img.reach = -1;
    if (img.rgba.empty()) return;
    if (fill.r == fill.g && fill.g == fill.b && fill.b == fill.a) {
        std::memset(img.rgba.data(), fill.r, img.rgba.size());
        return;
    }
    uint8_t px[4] = {fill.r, fill.g, fill.b, fill.a};
    for (size_t i = 0; i < img.rgba.size(); i += 4) std::memcpy(&img.rgba[i], px, 4);
}

// ---- colours -------------------------------------------------------------------------

Color rgb(uint32_t hex, uint8_t alpha) {
    // The casts keep the low eight bits of each shift: 0xFF8040 gives 255, 128 and 64. Bits above
    // the lowest 24 are dropped, so alpha comes from its own parameter only.
    return {static_cast<uint8_t>(hex >> 16), static_cast<uint8_t>(hex >> 8), static_cast<uint8_t>(hex), alpha};
}

Color with_alpha(Color c, float alpha) {
    // Replaces the alpha rather than multiplying it. It is given from 0 to 1, and to_byte() clamps
    // anything beyond.
    c.a = to_byte(alpha * 255);
    return c;
}

Color mix(Color a, Color b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // The channels are mixed as they stand, without weighting by alpha. Bytes are widened to int
    // before subtracting, so going down works too: from 200 to 100 at t 0.25 gives 175.
    return {to_byte(a.r + (b.r - a.r) * t), to_byte(a.g + (b.g - a.g) * t), to_byte(a.b + (b.b - a.b) * t),
            to_byte(a.a + (b.a - a.a) * t)};
}

// White and black take over c's alpha, so only the colour moves and the transparency stays.
Color lighten(Color c, float t) { return mix(c, {255, 255, 255, c.a}, t); }
Color darken(Color c, float t) { return mix(c, {0, 0, 0, c.a}, t); }

// The weights add up to 1, so white gives 1 and black 0. Alpha plays no part.
float luminance(Color c) { return (0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b) / 255.0f; }

// ---- paint ----------------------------------------------------------------------------

Paint Paint::solid(Color c) {
    Paint p;
    p.stops[0] = {0, c};
    return p;
}

Paint Paint::linear(float x0, float y0, Color c0, float x1, float y1, Color c1) {
    Paint p;
    p.kind = Kind::Linear;
    p.stops[0] = {0, c0};
    p.stops[1] = {1, c1};
    p.stop_count = 2;
    p.x0 = x0;
    p.y0 = y0;
    p.x1 = x1;
    p.y1 = y1;
    return p;
}

Paint Paint::radial(float cx, float cy, float radius, Color inner, Color outer) {
    Paint p;
    p.kind = Kind::Radial;
    p.stops[0] = {0, inner};
    p.stops[1] = {1, outer};
    p.stop_count = 2;
    p.x0 = cx;
    p.y0 = cy;
    // position() and Fill::colours() divide by x1, so a radius of 0 must not reach them.
    p.x1 = std::max(radius, 0.001f);
    // For a radial paint y1 is no coordinate but a divisor of the vertical distance: 1 gives
    // circles, and 2 would make the rings twice as tall as wide.
    p.y1 = 1;
    return p;
}

Paint& Paint::stop(float at_t, Color c) {
    // There is room for four stops; a further one is ignored without notice.
    if (stop_count >= 4) return *this;
    // Insert keeping the stops sorted by position.
    int i = stop_count++;
    // Later stops move up one place to make room. The comparison is strict, so a stop at an
    // already used position goes behind the earlier one, which at_position() turns into a hard
    // edge between the two colours.
    while (i > 0 && stops[i - 1].at > at_t) {
        stops[i] = stops[i - 1];
        --i;
    }
    stops[i] = {at_t, c};
    return *this;
}

float Paint::position(float x, float y) const {
    if (kind == Kind::Solid || stop_count < 2) return 0;
    if (kind == Kind::Linear) {
        float dx = x1 - x0, dy = y1 - y0;
        float len2 = dx * dx + dy * dy;
        // Projects the point onto the gradient's line. From (0, 0) to (10, 0) a point at x 5 gives
        // 0.5, whatever its y. The result may lie below 0 or above 1; at_position() then uses the
        // nearest end's colour.
        return len2 > 0 ? ((x - x0) * dx + (y - y0) * dy) / len2 : 0;
    }
    float dy = (y - y0) / (y1 != 0 ? y1 : 1);
    return fast_hypot(x - x0, dy) / x1;
}

Color Paint::at_position(float t) const {
    if (kind == Kind::Solid || stop_count < 2) return stops[0].color;
    if (t <= stops[0].at) return stops[0].color;
    for (int i = 1; i < stop_count; ++i) {
        // The earlier returns have ruled out a t at or below the stop before this one. With stops
        // at 0, 0.5 and 1, a t of 0.75 lands in the last span and mixes its colours half and half.
        if (t <= stops[i].at) {
            float span = stops[i].at - stops[i - 1].at;
            return mix(stops[i - 1].color, stops[i].color, span > 0 ? (t - stops[i - 1].at) / span : 1);
        }
    }
    return stops[stop_count - 1].color;
}

// ---- distances ------------------------------------------------------------------------

float sd_ellipse(float px, float py, float cx, float cy, float rx, float ry) {
    // Keeps the divisions below possible for a flat ellipse.
    rx = std::max(rx, 0.01f);
    ry = std::max(ry, 0.01f);
    float dx = px - cx, dy = py - cy;
    float k0 = fast_hypot(dx / rx, dy / ry);
    float k1 = fast_hypot(dx / (rx * rx), dy / (ry * ry));
    // At the centre both lengths are 0 and the formula would divide zero by zero; the nearest edge
    // is the smaller radius away.
    if (k1 < 1e-6f) return -std::min(rx, ry);
    // An estimate that is exact for a circle: with a radius of 10 and a point 15 from the centre,
    // k0 is 1.5 and k1 is 0.15, which gives 5. For a long ellipse it is true on the outline and
    // drifts away from it.
    return k0 * (k0 - 1) / k1;
}

float sd_round_box(float px, float py, float cx, float cy, float hw, float hh, float r) {
    // A radius above half the shorter side would turn the box inside out; clamped, it gives a pill
    // or a circle.
    r = std::clamp(r, 0.0f, std::min(hw, hh));
    // qx and qy measure from the centre of the nearest corner's circle. With hw and hh 10, r 2 and
    // a point 13 to the right of the centre, qx is 5 and qy is -8, so the result is 5 + 0 - 2 = 3.
    float qx = std::abs(px - cx) - hw + r;
    float qy = std::abs(py - cy) - hh + r;
    return fast_hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

float sd_segment(float px, float py, float ax, float ay, float bx, float by) {
    float pax = px - ax, pay = py - ay, bax = bx - ax, bay = by - ay;
    float len2 = bax * bax + bay * bay;
    // h is the nearest point's place along the segment, held between its ends. A segment of no
    // length counts as its first point.
    float h = len2 > 0 ? std::clamp((pax * bax + pay * bay) / len2, 0.0f, 1.0f) : 0;
    return fast_hypot(pax - bax * h, pay - bay * h);
}

float sd_polygon(float px, float py, const std::vector<Pt>& v) {
    size_t n = v.size();
    if (n < 3) return 1e9f;
    float d = (px - v[0].x) * (px - v[0].x) + (py - v[0].y) * (py - v[0].y);
    float s = 1;
    for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
        float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
        float wx = px - v[i].x, wy = py - v[i].y;
        float len2 = ex * ex + ey * ey;
        float h = len2 > 0 ? std::clamp((wx * ex + wy * ey) / len2, 0.0f, 1.0f) : 0;
        float bx = wx - ex * h, by = wy - ey * h;
        d = std::min(d, bx * bx + by * by);
        bool c1 = py >= v[i].y, c2 = py<v[j].y, c3 = ex * wy> ey * wx;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

float sd_polyline(float px, float py, const std::vector<Pt>& pts) {
    float d = 1e9f;
    for (size_t i = 1; i < pts.size(); ++i)
        d = std::min(d, sd_segment(px, py, pts[i - 1].x, pts[i - 1].y, pts[i].x, pts[i].y));
    // A lone point has no segment, so its own distance makes it a round dot. With no points at all
    // the distance stays huge.
    if (pts.size() == 1) d = fast_hypot(px - pts[0].x, py - pts[0].y);
    return d;
}

void blend_pixel_slow(uint8_t* p, Color c, float alpha255) {
    // c.a is not read here: alpha255 has to hold the complete alpha already.
    const float sa = alpha255 / 255.0f;
    blend_premultiplied(p, c.r * sa, c.g * sa, c.b * sa, alpha255);
}

namespace detail {

// Fills this large work out the paint from a table rather than at every pixel.
constexpr float kTableArea = 4096;

Fill::Fill(Image& img, const Box& box, float pad, const Paint& paint, float opacity)
    : img_(img), paint_(paint), opacity_(opacity), kind_(paint.kind), solid_(paint.stops[0].color) {
    img.reach = -1;
    x0 = std::max(img.origin_x, static_cast<int>(std::floor(box.x0 - pad)));
    y0 = std::max(img.origin_y, static_cast<int>(std::floor(box.y0 - pad)));
    x1 = std::min(img.origin_x + img.w, static_cast<int>(std::ceil(box.x1 + pad)));
    y1 = std::min(img.origin_y + img.h, static_cast<int>(std::ceil(box.y1 + pad)));
    if (paint.stop_count < 2) kind_ = Paint::Kind::Solid;
    if (kind_ == Paint::Kind::Solid || empty() || opacity <= 0) return;
    const float first = paint.stops[0].at, last = paint.stops[paint.stop_count - 1].at;
    // Decided by the whole shape, not the part of it inside the image, so that a part of a
    // frame drawn alone gets the same colours as the whole frame.
    if ((box.x1 - box.x0) * (box.y1 - box.y0) < kTableArea || !(last > first)) return;
    t0_ = first;
    t_scale_ = (kTableSize - 1) / (last - first);
    for (int i = 0; i < kTableSize; ++i) table_store_[i] = paint.at_position(first + i / t_scale_);
    table_ = true;
}

// The colours, and the blends below, write bytes, which may alias anything: what they read
// at every pixel is first copied to locals, which the compiler then keeps in registers.
void Fill::colours(int x, int y, int n, Color* out) const {
    // Colours are taken at pixel centres, half a pixel in from the corner.
    const float fy = y + 0.5f;
    if (!table_) {
        for (int i = 0; i < n; ++i) out[i] = paint_.at(x + i + 0.5f, fy);
        return;
    }
    const Color* const table = table_store_;
    const float t0 = t0_, t_scale = t_scale_;
    auto entry = [table, t0, t_scale](float t) {
        // The half rounds to the nearest entry. The limits are checked before the cast, because a
        // point far from the gradient can give a number too large for an int.
        const float i = (t - t0) * t_scale + 0.5f;
        return table[i <= 0 ? 0 : i >= kTableSize - 1 ? kTableSize - 1 : static_cast<int>(i)];
    };
    const float px0 = paint_.x0, py0 = paint_.y0, px1 = paint_.x1, py1 = paint_.y1;
    if (kind_ == Paint::Kind::Linear) {
        const float dx = px1 - px0, dy = py1 - py0, len2 = dx * dx + dy * dy;
        // Both ends in one place: position 0 throughout, the answer Paint::position() gives as
        // well.
        if (len2 <= 0) {
            for (int i = 0; i < n; ++i) out[i] = entry(0);
            return;
        }
        // The vertical share of the projection is the same along the row, so it is worked out
        // once.
        const float row = (fy - py0) * dy;
        for (int i = 0; i < n; ++i) out[i] = entry(((x + i + 0.5f - px0) * dx + row) / len2);
        return;
    }
    // The same sum as in Paint::position(), with the vertical part taken out of the loop. A change
    // to one must be made to the other, or small and large shapes would be coloured differently.
    const float ry = (fy - py0) / (py1 != 0 ? py1 : 1), ry2 = ry * ry;
    for (int i = 0; i < n; ++i) {
        const float rx = x + i + 0.5f - px0;
        out[i] = entry(std::sqrt(rx * rx + ry2) / px1);
    }
}

void Fill::blend(int x, int y, const float* cover, int n) {
    const float opacity = opacity_;
    if (opacity <= 0) return;
    // x and y are whole-picture coordinates and must lie inside the clipped box, as nothing is
    // checked here.
    uint8_t* p = img_.row(y - img_.origin_y) + static_cast<size_t>(x - img_.origin_x) * 4;
    if (kind_ == Paint::Kind::Solid) {
        const Color solid = solid_;
        for (int i = 0; i < n; ++i, p += 4) {
            const float c = cover[i];
            if (c > 0) blend_pixel(p, solid, c * opacity);
        }
        return;
    }
    // One run at most: n must not be above kRun, or the colours would overrun this array.
    // blend_full() cuts longer stretches up itself.
    Color colour[kRun];
    colours(x, y, n, colour);
    for (int i = 0; i < n; ++i, p += 4) {
        const float c = cover[i];
        if (c > 0) blend_pixel(p, colour[i], c * opacity);
    }
}

void Fill::blend_full(int xa, int xb, int y) {
    const float opacity = opacity_;
    if (opacity <= 0) return;
    uint8_t* p = img_.row(y - img_.origin_y) + static_cast<size_t>(xa - img_.origin_x) * 4;
    if (kind_ == Paint::Kind::Solid) {
        const Color solid = solid_;
        for (int x = xa; x < xb; ++x, p += 4) blend_pixel(p, solid, opacity);
        return;
    }
    Color colour[kRun];
    for (int x = xa; x < xb; x += kRun) {
        // The last run is shorter when the stretch is no multiple of kRun.
        const int n = std::min(kRun, xb - x);
        colours(x, y, n, colour);
        for (int i = 0; i < n; ++i, p += 4) blend_pixel(p, colour[i], opacity);
    }
}

}  // namespace detail

// ---- shapes ---------------------------------------------------------------------------

namespace {

Box points_box(const std::vector<Pt>& pts, float pad) {
    // Starts inside out, so that the first point sets all four sides. An empty list leaves x0
    // above x1, a box without any pixels.
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (const Pt& p : pts) {
        b.x0 = std::min(b.x0, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x);
        b.y1 = std::max(b.y1, p.y);
    }
    return {b.x0 - pad, b.y0 - pad, b.x1 + pad, b.y1 + pad};
}

}  // namespace

void fill_circle(Image& img, float cx, float cy, float r, const Paint& paint, float softness) {
    fill_distance(
        img, {cx - r, cy - r, cx + r, cy + r}, [&](float x, float y) { return sd_circle(x, y, cx, cy, r); }, paint,
        softness);
}

void fill_ellipse(Image& img, float cx, float cy, float rx, float ry, const Paint& paint, float softness) {
    fill_sdf(
        img, {cx - rx, cy - ry, cx + rx, cy + ry}, [&](float x, float y) { return sd_ellipse(x, y, cx, cy, rx, ry); },
        paint, softness);
}

void fill_round_rect(Image& img, float x, float y, float w, float h, float radius, const Paint& paint, float softness) {
    float cx = x + w / 2, cy = y + h / 2;
    fill_distance(
        img, {x, y, x + w, y + h},
        [&](float px, float py) { return sd_round_box(px, py, cx, cy, w / 2, h / 2, radius); }, paint, softness);
}

void fill_polygon(Image& img, const std::vector<Pt>& points, const Paint& paint, float rounding, float softness) {
    fill_distance(
        img, points_box(points, rounding), [&](float x, float y) { return sd_polygon(x, y, points) - rounding; }, paint,
        softness);
}

void stroke_circle(Image& img, float cx, float cy, float r, float width, const Paint& paint, float softness) {
    float e = r + width / 2;
    fill_distance(
        img, {cx - e, cy - e, cx + e, cy + e},
        [&](float x, float y) { return std::abs(sd_circle(x, y, cx, cy, r)) - width / 2; }, paint, softness);
}

void stroke_ellipse(Image& img, float cx, float cy, float rx, float ry, float width, const Paint& paint,
                    float softness) {
    float ex = rx + width / 2, ey = ry + width / 2;
    fill_sdf(
        img, {cx - ex, cy - ey, cx + ex, cy + ey},
        [&](float x, float y) { return std::abs(sd_ellipse(x, y, cx, cy, rx, ry)) - width / 2; }, paint, softness);
}

void stroke_round_rect(Image& img, float x, float y, float w, float h, float radius, float width, const Paint& paint,
                       float softness) {
    float cx = x + w / 2, cy = y + h / 2, e = width / 2;
    fill_distance(
        img, {x - e, y - e, x + w + e, y + h + e},
        [&](float px, float py) { return std::abs(sd_round_box(px, py, cx, cy, w / 2, h / 2, radius)) - width / 2; },
        paint, softness);
}

void stroke_polygon(Image& img, const std::vector<Pt>& points, float width, const Paint& paint, float softness) {
    fill_distance(
        img, points_box(points, width / 2),
        [&](float x, float y) { return std::abs(sd_polygon(x, y, points)) - width / 2; }, paint, softness);
}

void draw_line(Image& img, float ax, float ay, float bx, float by, float width, const Paint& paint, float softness) {
    float e = width / 2 + softness;
    fill_distance(
        img, {std::min(ax, bx) - e, std::min(ay, by) - e, std::max(ax, bx) + e, std::max(ay, by) + e},
        [&](float x, float y) { return sd_segment(x, y, ax, ay, bx, by) - width / 2; }, paint, softness);
}

void draw_polyline(Image& img, const std::vector<Pt>& points, float width, const Paint& paint, float softness) {
    if (points.empty()) return;
    fill_distance(
        img, points_box(points, width / 2 + softness),
        [&](float x, float y) { return sd_polyline(x, y, points) - width / 2; }, paint, softness);
}

void draw_arc(Image& img, float cx, float cy, float r, float a0_deg, float a1_deg, float width, const Paint& paint,
              float softness) {
    // About one step for 6 degrees, within limits: 90 degrees give 15 steps, 10 degrees still 4,
    // and a full turn 60.
    int steps = std::clamp(static_cast<int>(std::abs(a1_deg - a0_deg) / 6), 4, 60);
    draw_polyline(img, arc_points(cx, cy, r, r, a0_deg, a1_deg, steps), width, paint, softness);
}

std::vector<Pt> star_points(float cx, float cy, float outer, float inner, int tips, float rotation_deg) {
    std::vector<Pt> pts;
    for (int i = 0; i < tips * 2; ++i) {
        // Outer and inner points take turns at equal angles, so 5 tips give 10 points 36 degrees
        // apart. The first tip lies to the right at a rotation of 0 and at cy - outer at -90.
        float a = (rotation_deg + i * 180.0f / tips) * kPi / 180;
        float r = i % 2 == 0 ? outer : inner;
        pts.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
    }
    return pts;
}

std::vector<Pt> arc_points(float cx, float cy, float rx, float ry, float a0_deg, float a1_deg, int steps) {
    std::vector<Pt> pts;
    steps = std::max(steps, 1);
    // Both ends are included, which makes steps + 1 points. An a1_deg below a0_deg runs the arc
    // the other way.
    for (int i = 0; i <= steps; ++i) {
        float a = (a0_deg + (a1_deg - a0_deg) * i / steps) * kPi / 180;
        pts.push_back({cx + std::cos(a) * rx, cy + std::sin(a) * ry});
    }
    return pts;
}

// ---- images onto images ---------------------------------------------------------------

namespace {

// One row of an untinted straight copy: opaque pixels are copied, clear ones skipped.
void blit_row_plain(uint8_t* d, const uint8_t* s, int n) {
    for (int i = 0; i < n; ++i, s += 4, d += 4) {
        int a = s[3];
        if (a == 0) continue;
        if (a == 255) {
            // A run of opaque pixels (all of a background's row) is copied at once.
            int run = 1;
            while (i + run < n && s[run * 4 + 3] == 255) ++run;
            std::memcpy(d, s, static_cast<size_t>(run) * 4);
            i += run - 1, s += (run - 1) * 4, d += (run - 1) * 4;
        } else if (d[3] == 255) {
            int k = 255 - a;
            d[0] = div255(s[0] * a + d[0] * k);
            d[1] = div255(s[1] * a + d[1] * k);
            d[2] = div255(s[2] * a + d[2] * k);
        } else {
            blend_premultiplied(d, s[0] * a / 255.0f, s[1] * a / 255.0f, s[2] * a / 255.0f, static_cast<float>(a));
        }
    }
}

void blit_row_tinted(uint8_t* d, const uint8_t* s, int n, Color tint, bool grey) {
    for (int i = 0; i < n; ++i, s += 4, d += 4) {
        // The tint's alpha counts first, so a pixel that it makes clear is skipped before its
        // colour is worked out.
        int a = div255(s[3] * tint.a);
        if (a == 0) continue;
        int r = div255(s[0] * tint.r), g = div255(s[1] * tint.g), b = div255(s[2] * tint.b);
        // The weights add up to 256, so the shift divides exactly and white stays 255. Greying
        // comes after the tint, so the tint changes the brightness but leaves no hue.
        if (grey) r = g = b = (r * 54 + g * 183 + b * 19) >> 8;
        if (a == 255) {
            d[0] = static_cast<uint8_t>(r);
            d[1] = static_cast<uint8_t>(g);
            d[2] = static_cast<uint8_t>(b);
            d[3] = 255;
        } else if (d[3] == 255) {
            int k = 255 - a;
            d[0] = div255(r * a + d[0] * k);
            d[1] = div255(g * a + d[1] * k);
            d[2] = div255(b * a + d[2] * k);
        } else {
            blend_premultiplied(d, r * a / 255.0f, g * a / 255.0f, b * a / 255.0f, static_cast<float>(a));
        }
    }
}

// What draw_image works out once for all the rows it draws.
struct ImageRows {
    int x0 = 0, x1 = 0;  // the pixels of a row to visit
    // kx and ky are source pixels for each destination pixel, negative where the picture is
    // mirrored.
    float cs = 1, sn = 0, kx = 1, ky = 1;
    bool plain = true, stretch = false;
};

// Source pixels of slack around where a picture can show, far more than the rounding of a
// source point, so that the pixels left out of a row could not have shown anything.
constexpr double kSpanSlack = 0.5;

// The values of t for which a + t * b lies between lo and hi: [t0, t1], empty when t0 > t1.
void clip_line(double a, double b, double lo, double hi, double& t0, double& t1) {
    if (std::abs(b) < 1e-9) {
        if (a < lo || a > hi) t0 = 1, t1 = 0;
        return;
    }
    double ta = (lo - a) / b, tb = (hi - a) / b;
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
}

// Of the pixels x0..x1 of a row of a turned picture, whose source points are (u, v) = (u0 +
// t * du, v0 + t * dv) with t = x + 0.5 - cx, the run [xa, xb) where some source pixel with
// a weight of its own can be non-clear: the point lies on the picture, widened by a pixel,
// and within the picture's reach of its centre, widened by the diagonal of a pixel (slack
// besides). Every pixel outside the run draws nothing. [ia, ib), inside it: the pixels whose
// four source pixels all lie on the picture, by half a pixel at least.
void row_span(const Image& src, const ImageRows& k, double u0, double v0, double du, double dv, double cx, int& xa,
              int& xb, int& ia, int& ib) {
    ia = ib = k.x0;
    double t0 = -1e18, t1 = 1e18;
    clip_line(u0, du, -1 - kSpanSlack, src.w + kSpanSlack, t0, t1);
    clip_line(v0, dv, -1 - kSpanSlack, src.h + kSpanSlack, t0, t1);
    const double a = du * du + dv * dv;
    if (src.reach >= 0 && a > 1e-12) {
        // |(u, v) - centre| <= reach: a quadratic in t.
        const double pu = u0 - (src.w - 1) * 0.5, pv = v0 - (src.h - 1) * 0.5;
        const double q = src.reach + 1.5 + kSpanSlack;
        const double b = pu * du + pv * dv, c = pu * pu + pv * pv - q * q;
        const double d = b * b - a * c;
        if (d < 0) {
            xa = xb = k.x0;
            return;
        }
        const double root = std::sqrt(d);
        t0 = std::max(t0, (-b - root) / a);
        t1 = std::min(t1, (-b + root) / a);
    }
    if (t0 > t1) {
        xa = xb = k.x0;
        return;
    }
    // x = t + cx - 0.5, a pixel more either way.
    const double lo = std::floor(t0 + cx - 0.5) - 1, hi = std::ceil(t1 + cx - 0.5) + 2;
    xa = static_cast<int>(std::clamp(lo, static_cast<double>(k.x0), static_cast<double>(k.x1)));
    xb = static_cast<int>(std::clamp(hi, static_cast<double>(xa), static_cast<double>(k.x1)));
    clip_line(u0, du, kSpanSlack, src.w - 1 - kSpanSlack, t0, t1);
    clip_line(v0, dv, kSpanSlack, src.h - 1 - kSpanSlack, t0, t1);
    if (t0 > t1) {
        ia = ib = xa;
        return;
    }
    // A pixel less either way.
    const double inner_lo = std::ceil(t0 + cx - 0.5) + 1, inner_hi = std::floor(t1 + cx - 0.5) - 1;
    ia = static_cast<int>(std::clamp(inner_lo, static_cast<double>(xa), static_cast<double>(xb)));
    ib = static_cast<int>(std::clamp(inner_hi, static_cast<double>(ia), static_cast<double>(xb)));
}

// A bilinear mix of source pixels, premultiplied: the colours as colour * alpha * 256, alpha * 256.
struct Mixed {
    int r, g, b, a;
};

// The mix put onto an opaque pixel of an untinted picture, in whole numbers: colour + under *
// (1 - alpha).
inline void put_onto_opaque(uint8_t* d, const Mixed& m) {
    const int keep = 65280 - m.a;
    d[0] = static_cast<uint8_t>((m.r + d[0] * keep + 32640) / 65280);
    d[1] = static_cast<uint8_t>((m.g + d[1] * keep + 32640) / 65280);
    d[2] = static_cast<uint8_t>((m.b + d[2] * keep + 32640) / 65280);
}

// An untinted mix of four opaque source pixels (top left, top right, bottom left, bottom
// right; weights in 256ths) put onto an opaque pixel: what put_onto_opaque makes of it, as
// the colour no longer depends on the pixel under it, (sum + 128) / 256 of each weighted sum.
// Red and blue are summed side by side in one 32-bit word (a pixel read as one, bytes in
// memory order): a sum of at most 255 * 256 fits in 16 bits.
inline void put_opaque_mix(uint8_t* d, const uint8_t* p0, const uint8_t* p1, uint32_t w00, uint32_t w01, uint32_t w10,
                           uint32_t w11) {
    static_assert(std::endian::native == std::endian::little);
    uint32_t s00, s01, s10, s11;
    std::memcpy(&s00, p0, 4);
    std::memcpy(&s01, p0 + 4, 4);
    std::memcpy(&s10, p1, 4);
    std::memcpy(&s11, p1 + 4, 4);
    constexpr uint32_t kRedBlue = 0x00ff00ffu;
    const uint32_t rb =
        (s00 & kRedBlue) * w00 + (s01 & kRedBlue) * w01 + (s10 & kRedBlue) * w10 + (s11 & kRedBlue) * w11;
    const uint32_t g = ((s00 >> 8) & 0xffu) * w00 + ((s01 >> 8) & 0xffu) * w01 + ((s10 >> 8) & 0xffu) * w10 +
                       ((s11 >> 8) & 0xffu) * w11;
    d[0] = static_cast<uint8_t>(((rb & 0xffffu) + 128) >> 8);
    d[1] = static_cast<uint8_t>((g + 128) >> 8);
    d[2] = static_cast<uint8_t>(((rb >> 16) + 128) >> 8);
}

// The mix as a premultiplied colour on the 0..255 scale, tinted (tr, tg, tb, ta from 0 to 1)
// and greyed unless the picture is plain; p[0..3] are red, green, blue and alpha.
inline void premultiplied(const Mixed& m, bool plain, float tr, float tg, float tb, float ta, bool grey, float p[4]) {
    float pa = m.a * (1.0f / 256);
    float pr = m.r * (1.0f / 65280), pg = m.g * (1.0f / 65280), pb = m.b * (1.0f / 65280);
    if (!plain) {
        pa *= ta;
        pr *= tr * ta;
        pg *= tg * ta;
        pb *= tb * ta;
        if (grey) pr = pg = pb = 0.2126f * pr + 0.7152f * pg + 0.0722f * pb;
    }
    p[0] = pr, p[1] = pg, p[2] = pb, p[3] = pa;
}

// Rows ya..yb of draw_image. Everything the loop needs is a local of its own, so that the
// compiler keeps it in registers.
void draw_image_rows(Image& dst, const Image& src, const Placement& at, const ImageRows rows, int ya, int yb) {
    const int x0 = rows.x0, x1 = rows.x1;
    const float cs = rows.cs, sn = rows.sn, kx = rows.kx, ky = rows.ky;
    const bool plain = rows.plain, stretch = rows.stretch;
    const float tr = at.tint.r / 255.0f, tg = at.tint.g / 255.0f, tb = at.tint.b / 255.0f, ta = at.tint.a / 255.0f;
    const int sw = src.w, sh = src.h;
    const float cx = at.cx, cy = at.cy, shine = at.shine;
    const bool grey = at.grey;
    for (int y = ya; y < yb; ++y) {
        float dy = y + 0.5f - cy;
        float u_row = -dy * sn * kx + sw * 0.5f - 0.5f, v_row = dy * cs * ky + sh * 0.5f - 0.5f;
        float du = cs * kx, dv = sn * ky;
        int xa = x0, xb = x1, ia = x0, ib = x0;
        if (!stretch) row_span(src, rows, u_row, v_row, du, dv, cx, xa, xb, ia, ib);
        // One pixel; on_picture: its four source pixels are known to lie on the picture.
        auto pixel = [&](auto on_picture, uint8_t* d, float fx) __attribute__((always_inline)) {
            const float dx = fx - cx;
            float u = u_row + dx * du, v = v_row + dx * dv;
            if constexpr (!decltype(on_picture)::value) {
                if (stretch) {
                    u = std::clamp(u, 0.0f, static_cast<float>(sw - 1));
                    v = std::clamp(v, 0.0f, static_cast<float>(sh - 1));
                }
                if (u <= -1 || v <= -1 || u >= sw || v >= sh) return;
            }
            // Bilinear weights in sixteenths of a pixel; colours are premultiplied while mixed.
            int iu, fu, iv, fv;
            detail::sample_cell(u, iu, fu);
            detail::sample_cell(v, iv, fv);
            int wts[4] = {(16 - fu) * (16 - fv), fu * (16 - fv), (16 - fu) * fv, fu * fv};
            int acc_r = 0, acc_g = 0, acc_b = 0, acc_a = 0;
            if (decltype(on_picture)::value || (iu >= 0 && iv >= 0 && iu + 1 < sw && iv + 1 < sh)) {
                const uint8_t* p0 = src.rgba.data() + (static_cast<size_t>(iv) * sw + iu) * 4;
                const uint8_t* p1 = p0 + static_cast<size_t>(sw) * 4;
                if ((p0[3] | p0[7] | p1[3] | p1[7]) == 0) return;  // clear all round
                if (plain && (p0[3] & p0[7] & p1[3] & p1[7] & d[3]) == 255) {
                    put_opaque_mix(d, p0, p1, wts[0], wts[1], wts[2], wts[3]);
                    return;
                }
                const uint8_t* p[4] = {p0, p0 + 4, p1, p1 + 4};
                for (int k = 0; k < 4; ++k) {
                    int a = p[k][3] * wts[k];
                    acc_r += p[k][0] * a;
                    acc_g += p[k][1] * a;
                    acc_b += p[k][2] * a;
                    acc_a += a;
                }
            } else {
                for (int k = 0; k < 4; ++k) {
                    int su = iu + (k & 1), sv = iv + (k >> 1);
                    if (su < 0 || sv < 0 || su >= sw || sv >= sh) continue;
                    const uint8_t* p = src.rgba.data() + (static_cast<size_t>(sv) * sw + su) * 4;
                    int a = p[3] * wts[k];
                    acc_r += p[0] * a;
                    acc_g += p[1] * a;
                    acc_b += p[2] * a;
                    acc_a += a;
                }
            }
            if (acc_a < 64) return;
            const Mixed m{acc_r, acc_g, acc_b, acc_a};
            if (plain && d[3] == 255) {
                put_onto_opaque(d, m);
                return;
            }
            float p[4];
            premultiplied(m, plain, tr, tg, tb, ta, grey, p);
            if (!plain && shine >= 0) {
                float t = ((u + 0.5f) / sw + (v + 0.5f) / sh) * 0.5f;
                float band = std::max(0.0f, 1 - std::abs(t - shine) / 0.09f);
                float lift = (0.12f + 0.55f * band) * p[3];
                for (int k = 0; k < 3; ++k) p[k] = std::min(p[3], p[k] + lift);
            }
            blend_premultiplied(d, p[0], p[1], p[2], p[3]);
        };
        // The pixel's centre, whole numbers and halves exactly.
        float fx = xa + 0.5f;
        uint8_t* d = dst.row(y - dst.origin_y) + (xa - dst.origin_x) * 4;
        for (int x = xa; x < ia; ++x, fx += 1, d += 4) pixel(std::false_type{}, d, fx);
        for (int x = ia; x < ib; ++x, fx += 1, d += 4) pixel(std::true_type{}, d, fx);
        for (int x = ib; x < xb; ++x, fx += 1, d += 4) pixel(std::false_type{}, d, fx);
    }
}

// Rows ya..yb of draw_image for a picture neither turned nor shining: a pixel's source point
// moves across with x alone and down with y alone, so that its bilinear sum splits into a mix
// across each of its two source rows, worked out once for all the pixels that share them (a
// picture stretched 8 times over, eight rows), then a mix down. The same whole numbers as
// draw_image_rows, in another order: the same pixels.
void draw_upright_rows(Image& dst, const Image& src, const Placement& at, const ImageRows rows, int ya, int yb) {
    const int x0 = rows.x0, x1 = rows.x1, n = x1 - x0;
    if (n <= 0 || ya >= yb) return;
    const float cs = rows.cs, sn = rows.sn, kx = rows.kx, ky = rows.ky;
    const bool plain = rows.plain, stretch = rows.stretch;
    const float tr = at.tint.r / 255.0f, tg = at.tint.g / 255.0f, tb = at.tint.b / 255.0f, ta = at.tint.a / 255.0f;
    const int sw = src.w, sh = src.h;
    const float cx = at.cx, cy = at.cy;
    const bool grey = at.grey;
    // The columns: the source column left of the point, the weight of the one right of it
    // (sixteenths), or -1 for a point off the picture.
    std::vector<int> col(static_cast<size_t>(n)), weight(static_cast<size_t>(n));
    {
        const float dy = ya + 0.5f - cy;
        const float u_row = -dy * sn * kx + sw * 0.5f - 0.5f, du = cs * kx;
        for (int x = x0; x < x1; ++x) {
            float u = u_row + (x + 0.5f - cx) * du;
            if (stretch) u = std::clamp(u, 0.0f, static_cast<float>(sw - 1));
            const size_t i = static_cast<size_t>(x - x0);
            if (u <= -1 || u >= sw) {
                col[i] = -2;
                continue;
            }
            col[i] = static_cast<int>(u + 1) - 1;
            weight[i] = static_cast<int>((u - col[i]) * 16);
        }
    }
    // A source row mixed across for every column: colour * alpha and alpha, four a column.
    std::vector<int32_t> lines[2] = {std::vector<int32_t>(static_cast<size_t>(n) * 4),
                                     std::vector<int32_t>(static_cast<size_t>(n) * 4)};
    int line_row[2] = {-3, -3};
    auto mix_across = [&](std::vector<int32_t>& line, int sv) {
        if (sv < 0 || sv >= sh) {
            std::fill(line.begin(), line.end(), 0);
            return;
        }
        const uint8_t* r = src.row(sv);
        int32_t* o = line.data();
        for (size_t i = 0; i < static_cast<size_t>(n); ++i, o += 4) {
            const int iu = col[i];
            if (iu < -1) continue;
            const int fu = weight[i];
            int32_t acc[4] = {0, 0, 0, 0};
            if (iu >= 0) {
                const uint8_t* p = r + static_cast<size_t>(iu) * 4;
                const int a = p[3] * (16 - fu);
                acc[0] = p[0] * a, acc[1] = p[1] * a, acc[2] = p[2] * a, acc[3] = a;
            }
            if (iu + 1 < sw) {
                const uint8_t* p = r + static_cast<size_t>(iu + 1) * 4;
                const int a = p[3] * fu;
                acc[0] += p[0] * a, acc[1] += p[1] * a, acc[2] += p[2] * a, acc[3] += a;
            }
            o[0] = acc[0], o[1] = acc[1], o[2] = acc[2], o[3] = acc[3];
        }
    };
    // The line of source row sv, mixed already when an earlier row of pixels used it.
    auto line_of = [&](int sv, int avoid) -> const int32_t* {
        for (int k = 0; k < 2; ++k)
            if (line_row[k] == sv) return lines[k].data();
        const int k = avoid == 0 ? 1 : 0;
        mix_across(lines[k], sv);
        line_row[k] = sv;
        return lines[k].data();
    };
    for (int y = ya; y < yb; ++y) {
        const float dy = y + 0.5f - cy;
        float v = dy * cs * ky + sh * 0.5f - 0.5f + (x0 + 0.5f - cx) * (sn * ky);
        if (stretch) v = std::clamp(v, 0.0f, static_cast<float>(sh - 1));
        if (v <= -1 || v >= sh) continue;
        const int iv = static_cast<int>(v + 1) - 1, fv = static_cast<int>((v - iv) * 16);
        const int32_t* top = line_of(iv, -1);
        const int top_slot = line_row[0] == iv ? 0 : 1;
        const int32_t* bottom = line_of(iv + 1, top_slot);
        uint8_t* d = dst.row(y - dst.origin_y) + (x0 - dst.origin_x) * 4;
        for (size_t i = 0; i < static_cast<size_t>(n); ++i, d += 4) {
            if (col[i] < -1) continue;
            const int32_t* t = top + i * 4;
            const int32_t* b = bottom + i * 4;
            const int acc_a = (16 - fv) * t[3] + fv * b[3];
            if (acc_a < 64) continue;
            const Mixed m{(16 - fv) * t[0] + fv * b[0], (16 - fv) * t[1] + fv * b[1], (16 - fv) * t[2] + fv * b[2],
                          acc_a};
            if (plain && d[3] == 255) {
                put_onto_opaque(d, m);
                continue;
            }
            float p[4];
            premultiplied(m, plain, tr, tg, tb, ta, grey, p);
            blend_premultiplied(d, p[0], p[1], p[2], p[3]);
        }
    }
}

}  // namespace

void blit(Image& dst, const Image& src, int x, int y, Color tint, bool grey) {
    if (src.empty() || dst.empty() || tint.a == 0) return;
    dst.reach = -1;
    x -= dst.origin_x;
    y -= dst.origin_y;
    int sx0 = std::max(0, -x), sy0 = std::max(0, -y);
    int sx1 = std::min(src.w, dst.w - x), sy1 = std::min(src.h, dst.h - y);
    if (sx0 >= sx1 || sy0 >= sy1) return;
    bool plain = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255 && !grey;
    rows_side_by_side(sy0, sy1, 1, static_cast<long long>(sx1 - sx0) * (sy1 - sy0), [&](int ya, int yb) {
        for (int sy = ya; sy < yb; ++sy) {
            const uint8_t* s = src.row(sy) + sx0 * 4;
            uint8_t* d = dst.row(sy + y) + (sx0 + x) * 4;
            if (plain) blit_row_plain(d, s, sx1 - sx0);
            else blit_row_tinted(d, s, sx1 - sx0, tint, grey);
        }
    });
}

void draw_image(Image& dst, const Image& src, const Placement& at) {
    if (src.empty() || dst.empty() || at.tint.a == 0) return;
    dst.reach = -1;
    float aw = std::abs(at.w), ah = std::abs(at.h);
    if (aw < 0.5f || ah < 0.5f) return;
    // Unscaled, unrotated and without effects: a straight copy at the nearest pixel.
    if (at.rotation_deg == 0 && at.shine < 0 && at.w == static_cast<float>(src.w) &&
        at.h == static_cast<float>(src.h)) {
        blit(dst, src, static_cast<int>(std::lround(at.cx - src.w / 2.0f)),
             static_cast<int>(std::lround(at.cy - src.h / 2.0f)), at.tint, at.grey);
        return;
    }
    float rad = at.rotation_deg * kPi / 180;
    float cs = std::cos(rad), sn = std::sin(rad);
    float ex = (std::abs(cs) * aw + std::abs(sn) * ah) / 2 + 1;
    float ey = (std::abs(sn) * aw + std::abs(cs) * ah) / 2 + 1;
    const bool stretch = at.stretch && at.rotation_deg == 0;
    if (stretch) {
        // The pixels whose centres lie in the box.
        ex = aw / 2 + 0.5f;
        ey = ah / 2 + 0.5f;
    }
    // Whole-picture pixels, inside the destination's part.
    int x0 = std::max(dst.origin_x, static_cast<int>(std::floor(at.cx - ex)));
    int x1 = std::min(dst.origin_x + dst.w, static_cast<int>(std::ceil(at.cx + ex)));
    int y0 = std::max(dst.origin_y, static_cast<int>(std::floor(at.cy - ey)));
    int y1 = std::min(dst.origin_y + dst.h, static_cast<int>(std::ceil(at.cy + ey)));
    if (stretch) {
        x0 = std::max(dst.origin_x, static_cast<int>(std::ceil(at.cx - aw / 2 - 0.5f)));
        x1 = std::min(dst.origin_x + dst.w, static_cast<int>(std::ceil(at.cx + aw / 2 - 0.5f)));
        y0 = std::max(dst.origin_y, static_cast<int>(std::ceil(at.cy - ah / 2 - 0.5f)));
        y1 = std::min(dst.origin_y + dst.h, static_cast<int>(std::ceil(at.cy + ah / 2 - 0.5f)));
    }
    // Destination pixel → source pixel: rotate back (counter-clockwise on screen is positive),
    // then scale. Worked out afresh at every pixel, so that a pixel samples the same source
    // point whichever part of the picture is being drawn.
    ImageRows k;
    k.x0 = x0;
    k.x1 = x1;
    k.cs = cs;
    k.sn = sn;
    k.kx = src.w / at.w;
    k.ky = src.h / at.h;
    k.plain = at.tint.r == 255 && at.tint.g == 255 && at.tint.b == 255 && at.tint.a == 255 && !at.grey && at.shine < 0;
    k.stretch = stretch;
    const long long pixels = static_cast<long long>(std::max(x1 - x0, 0)) * std::max(y1 - y0, 0);
    if (at.rotation_deg == 0 && at.shine < 0)
        rows_side_by_side(y0, y1, 1, pixels, [&](int ya, int yb) { draw_upright_rows(dst, src, at, k, ya, yb); });
    else rows_side_by_side(y0, y1, 1, pixels, [&](int ya, int yb) { draw_image_rows(dst, src, at, k, ya, yb); });
}

void note_reach(Image& img) {
    const float cx = (img.w - 1) * 0.5f, cy = (img.h - 1) * 0.5f;
    float most = 0;
    for (int y = 0; y < img.h; ++y) {
        // In a row, the farthest pixels from the centre are its first and last non-clear ones.
        const uint8_t* r = img.row(y);
        int first = 0, last = img.w - 1;
        while (first < img.w && r[first * 4 + 3] == 0) ++first;
        if (first == img.w) continue;
        while (r[last * 4 + 3] == 0) --last;
        const float dy = y - cy, dx = std::max(cx - first, last - cx);
        most = std::max(most, dx * dx + dy * dy);
    }
    img.reach = std::sqrt(most);
}

void to_grey(Image& img) {
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        uint8_t* p = &img.rgba[i];
        // The same weights as in blit_row_tinted(), so both ways of greying match. Alpha is
        // untouched.
        uint8_t l = static_cast<uint8_t>((p[0] * 54 + p[1] * 183 + p[2] * 19) >> 8);
        p[0] = p[1] = p[2] = l;
    }
}

void fade(Image& img, float opacity) {
    // Starting at byte 3 changes the alphas only, which is enough with straight alpha. An opacity
    // of 0.5 makes k 128, and an alpha of 200 becomes 100.
    int k = static_cast<int>(std::clamp(opacity, 0.0f, 1.0f) * 255 + 0.5f);
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = div255(img.rgba[i] * k);
}

namespace {

// Sums over a box of 2r+1 values are divided by its width through a multiplication.
struct BoxAverage {
    uint64_t inverse;
    // 2^32 divided by the box width, with r added to round to nearest.
    explicit BoxAverage(int r) : inverse(((uint64_t{1} << 32) + r) / (2 * r + 1)) {}
    uint16_t operator()(uint32_t sum) const {
        // Adding half of 2^32 rounds the average to nearest. With r 1 a sum of 30 gives 10. The
        // average never exceeds the largest input, 65280, so it fits 16 bits.
        return static_cast<uint16_t>((sum * inverse + (uint64_t{1} << 31)) >> 32);
    }
};

// One box blur across rows ya..yb of the w-wide alpha in `in`, into `out`.
void blur_across(const uint16_t* in_rows, uint16_t* out_rows, int w, int r, int ya, int yb) {
    const BoxAverage average(r);
    for (int y = ya; y < yb; ++y) {
        const uint16_t* in = in_rows + static_cast<size_t>(y) * w;
        uint16_t* out = out_rows + static_cast<size_t>(y) * w;
        uint32_t sum = 0;
        // The box around x 0 holds only pixels 0 to r; what lies left of the row counts as clear.
        // The divisor stays the full width, so the blur fades at the ends.
        for (int x = 0; x <= r && x < w; ++x) sum += in[x];
        auto step = [&](int x) {
            // The average is written before the sum moves on: at this point the sum belongs to x,
            // after the two lines below to x + 1.
            out[x] = average(sum);
            if (x + r + 1 < w) sum += in[x + r + 1];
            if (x - r >= 0) sum -= in[x - r];
        };
        // Away from the ends the box lies inside the row.
        const int inner_x0 = std::min(r, w), inner_x1 = std::max(inner_x0, w - r - 1);
        for (int x = 0; x < inner_x0; ++x) step(x);
        // With w 10 and r 2 this runs from 2 to 6, and the last step reads in[9], the end of the
        // row. In a row too narrow for the box it does not run at all, and the checked steps do
        // everything.
        for (int x = inner_x0; x < inner_x1; ++x) {
            out[x] = average(sum);
            sum += in[x + r + 1];
            sum -= in[x - r];
        }
        for (int x = inner_x1; x < w; ++x) step(x);
    }
}

// One box blur down columns xa..xb of the w x h alpha in `in`, into `out`, keeping a running
// sum for every column in sums.
void blur_down(const uint16_t* in_rows, uint16_t* out_rows, uint32_t* sums, int w, int h, int r, int xa, int xb) {
    const BoxAverage average(r);
    // Bands share the sums array but touch only their own columns of it, so they can run at the
    // same time.
    std::fill(sums + xa, sums + xb, 0u);
    for (int y = 0; y <= r && y < h; ++y) {
        const uint16_t* in = in_rows + static_cast<size_t>(y) * w;
        for (int x = xa; x < xb; ++x) sums[x] += in[x];
    }
    // Goes row by row rather than column by column, so that memory is read in order. As in
    // blur_across(), a row's averages are written before the sums move on.
    for (int y = 0; y < h; ++y) {
        uint16_t* out = out_rows + static_cast<size_t>(y) * w;
        for (int x = xa; x < xb; ++x) out[x] = average(sums[x]);
        if (y + r + 1 < h) {
            const uint16_t* in = in_rows + static_cast<size_t>(y + r + 1) * w;
            for (int x = xa; x < xb; ++x) sums[x] += in[x];
        }
        if (y - r >= 0) {
            const uint16_t* in = in_rows + static_cast<size_t>(y - r) * w;
            for (int x = xa; x < xb; ++x) sums[x] -= in[x];
        }
    }
}

}  // namespace

Image shadow_of(const Image& src, Color color, int radius) {
    radius = std::max(radius, 0);
    // The result is larger than the source by the radius on every side: 20 x 10 with a radius of 4
    // gives 28 x 18. To lie right behind the source it has to be drawn that much further left and
    // up.
    const int w = src.w + radius * 2, h = src.h + radius * 2;
    // Alpha in 256ths, padded by the radius all round.
    std::vector<uint16_t> a(static_cast<size_t>(w) * h, 0), tmp(a.size());
    for (int y = 0; y < src.h; ++y) {
        const uint8_t* s = src.row(y);
        uint16_t* d = &a[static_cast<size_t>(y + radius) * w + radius];
        // The eight extra bits keep the three passes from adding up rounding errors; 255 becomes
        // 65280.
        for (int x = 0; x < src.w; ++x) d[x] = static_cast<uint16_t>(s[x * 4 + 3] << 8);
    }
    // Three box blurs approximate a gaussian.
    const int r = std::max(1, radius / 2);
    std::vector<uint32_t> sums(static_cast<size_t>(w));
    const long long pixels = static_cast<long long>(w) * h;
    // Each pass ends with its result back in a, and the columns need all of tmp written first, so
    // the two steps cannot be merged. With a radius of 0 the alpha stays sharp.
    for (int pass = 0; pass < 3 && radius > 0; ++pass) {
        // Across, row by row, into tmp.
        rows_side_by_side(0, h, 1, pixels, [&](int ya, int yb) { blur_across(a.data(), tmp.data(), w, r, ya, yb); });
        // Down, back into a: bands of columns side by side, 32 columns at least (a cache
        // line of a row).
        rows_side_by_side(0, w, 32, pixels,
                          [&](int xa, int xb) { blur_down(tmp.data(), a.data(), sums.data(), w, h, r, xa, xb); });
    }
    // Every pixel gets the shadow's colour with no alpha; the loop below fills in the alpha alone.
    Image out = make_image(w, h, {color.r, color.g, color.b, 0});
    const uint32_t k = color.a;  // alpha = a / 256 * color.a / 255
    // Adding half the divisor rounds to nearest. Full alpha, 65280, gives color.a itself, and half
    // of it with a color.a of 128 gives 64.
    for (size_t i = 0; i < a.size(); ++i) out.rgba[i * 4 + 3] = static_cast<uint8_t>((a[i] * k + 32640) / 65280);
    return out;
}

}  // namespace render
