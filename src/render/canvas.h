// A straight-alpha RGBA image and the anti-aliased drawing the game's pictures are made of.
// Shapes are drawn from signed distance functions: a pixel's coverage is how far its
// centre lies inside the edge, which gives smooth edges, outlines and soft glows alike.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/math.h"
#include "render/helpers.h"

namespace render {

using platform::Color;

struct Image {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;  // w * h * 4 bytes, rows top to bottom, straight alpha
    // A part of a larger picture drawn alone (a rectangle of a frame): the pixel of the
    // whole picture that this image's top left pixel shows. Drawing takes the whole
    // picture's coordinates and leaves out what falls outside the part, so a part comes out
    // exactly as the same pixels of the whole. at() and row() count from the image's corner.
    int origin_x = 0, origin_y = 0;
    // How far from the image's centre its non-clear pixels lie at most (from the centre of
    // the image to a pixel's centre), once measured by note_reach; negative: not known. A
    // turned drawing of the image visits only the pixels that such a pixel can reach. The
    // drawing functions below forget it when they draw onto the image.
    float reach = -1;

    bool empty() const { return w <= 0 || h <= 0; }
    Color at(int x, int y) const {
        if (x < 0 || y < 0 || x >= w || y >= h) return {0, 0, 0, 0};
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    uint8_t* row(int y) { return &rgba[static_cast<size_t>(y) * w * 4]; }
    const uint8_t* row(int y) const { return &rgba[static_cast<size_t>(y) * w * 4]; }
};

Image make_image(int w, int h, Color fill = {0, 0, 0, 0});
void clear(Image& img, Color fill);

// ---- colours -------------------------------------------------------------------------

Color rgb(uint32_t hex, uint8_t alpha = 255);  // 0xRRGGBB
Color with_alpha(Color c, float alpha);        // alpha 0..1 replaces c.a
Color mix(Color a, Color b, float t);          // straight interpolation a → b
Color lighten(Color c, float t);               // towards white
Color darken(Color c, float t);                // towards black
float luminance(Color c);                      // 0..1, Rec. 709 weights on sRGB

// ---- paint: what fills a shape ---------------------------------------------------------

struct GradientStop {
    float at = 0;  // 0..1 along the gradient
    Color color;
};

struct Paint {
    enum class Kind { Solid, Linear, Radial } kind = Kind::Solid;
    GradientStop stops[4];
    int stop_count = 1;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // linear: from (x0,y0) to (x1,y1); radial: centre, radius x1, y-stretch y1

    static Paint solid(Color c);
    static Paint linear(float x0, float y0, Color c0, float x1, float y1, Color c1);
    static Paint vertical(float y0, Color top, float y1, Color bottom) { return linear(0, y0, top, 0, y1, bottom); }
    static Paint radial(float cx, float cy, float radius, Color inner, Color outer);
    Paint& stop(float at, Color c);  // adds a stop between the ends (at most four in all)

    Color at(float x, float y) const { return at_position(position(x, y)); }
    // How far along the gradient the point lies (0 at the first end, 1 at the other), and
    // the colour there.
    float position(float x, float y) const;
    Color at_position(float t) const;
};

// ---- signed distances (pixels; negative inside) ----------------------------------------

struct Pt {
    float x = 0, y = 0;
};

inline float sd_circle(float px, float py, float cx, float cy, float r) {
    float dx = px - cx, dy = py - cy;
    return std::sqrt(dx * dx + dy * dy) - r;
}
float sd_ellipse(float px, float py, float cx, float cy, float rx, float ry);
// Box centred at (cx,cy) with half sizes hw,hh and corner radius r.
float sd_round_box(float px, float py, float cx, float cy, float hw, float hh, float r);
// Distance to the segment a-b (not signed: subtract half a width for a thick line).
float sd_segment(float px, float py, float ax, float ay, float bx, float by);
// Polygon (any winding, may be concave): distance to its edges, negative inside.
float sd_polygon(float px, float py, const std::vector<Pt>& points);
// Distance to connected segments (not signed: subtract half a width for a thick line).
float sd_polyline(float px, float py, const std::vector<Pt>& points);

// Bounding box of pixels to visit.
struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// blend_pixel onto a partly clear pixel; alpha255 is the colour's alpha times the coverage.
void blend_pixel_slow(uint8_t* p, Color c, float alpha255);

// Blends colour c with coverage 0..1 onto one pixel (straight alpha "over").
inline void blend_pixel(uint8_t* p, Color c, float coverage) {
    const float a = c.a * coverage;  // 0..255
    if (a <= 0.51f) return;
    if (p[3] == 255) {
        // Onto an opaque pixel: the usual case of a frame, in whole numbers.
        const int k = static_cast<int>(a * (256.0f / 255.0f) + 0.5f);  // 0..256
        p[0] = static_cast<uint8_t>(p[0] + (((c.r - p[0]) * k + 128) >> 8));
        p[1] = static_cast<uint8_t>(p[1] + (((c.g - p[1]) * k + 128) >> 8));
        p[2] = static_cast<uint8_t>(p[2] + (((c.b - p[2]) * k + 128) >> 8));
        return;
    }
    if (p[3] == 0) {
        p[0] = c.r, p[1] = c.g, p[2] = c.b;
        p[3] = static_cast<uint8_t>(std::min(a + 0.5f, 255.0f));
        return;
    }
    blend_pixel_slow(p, c, a);
}

namespace detail {

// The source pixel at or before a sample point p > -1 of a turned picture and the weight of
// the next one in sixteenths, as they have always been taken: i = trunc(p + 1) - 1 and
// f = trunc((p - i) * 16). For p >= 0 that is 16 p cut to a whole number, 16 i + f, unless p
// lies so close below a whole number that p + 1 rounds up to the next: then i is that number
// and f is 0.
inline void sample_cell(float p, int& i, int& f) {
    if (p >= 0) {
        const int t = static_cast<int>(p * 16);
        i = t >> 4;
        f = t & 15;
        if (f == 15 && p + 1 >= static_cast<float>(i + 2)) ++i, f = 0;
        return;
    }
    i = static_cast<int>(p + 1) - 1;
    f = static_cast<int>((p - i) * 16);
}

// What one fill needs at every pixel, worked out once: the pixels to visit (in the whole
// picture's coordinates, inside the image), and the paint, kept as a table of colours along
// the gradient when the fill is large enough for that to pay.
class Fill {
public:
    static constexpr int kRun = 64;  // pixels handed over at a time

    Fill(Image& img, const Box& box, float pad, const Paint& paint, float opacity);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    long long pixels() const { return empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }

    // Blends the paint onto n (at most kRun) pixels from (x, y) along the row, pixel i
    // covered by cover[i] (0..1).
    void blend(int x, int y, const float* cover, int n);
    // Pixels xa..xb-1 of row y, wholly covered.
    void blend_full(int xa, int xb, int y);

private:
    void colours(int x, int y, int n, Color* out) const;

    static constexpr int kTableSize = 1024;
    Image& img_;
    const Paint& paint_;
    float opacity_;
    Paint::Kind kind_;
    Color solid_;
    bool table_ = false;  // colours at evenly spaced points from the first stop to the last
    Color table_store_[kTableSize];
    float t0_ = 0, t_scale_ = 0;  // table index = (t - t0_) * t_scale_
};

}  // namespace detail

// Fills the shape whose signed distance is sdf(x, y). softness widens the edge (1 = crisp
// anti-aliasing, larger = blurred, for shadows and glows). Every pixel is worked out alone,
// so a large shape's rows are drawn side by side on the helpers (render/helpers.h): sdf is
// called from several threads at once.
template <class Sdf>
void fill_sdf(Image& img, Box box, Sdf sdf, const Paint& paint, float softness = 1.0f, float opacity = 1.0f) {
    softness = std::max(softness, 0.5f);
    detail::Fill fill(img, box, softness * 0.5f + 1, paint, opacity);
    if (fill.empty()) return;
    const float inverse = 1 / softness;
    rows_side_by_side(fill.y0, fill.y1, 1, fill.pixels(), [&](int ya, int yb) {
        float cover[detail::Fill::kRun];
        for (int y = ya; y < yb; ++y) {
            const float fy = y + 0.5f;
            for (int xa = fill.x0; xa < fill.x1; xa += detail::Fill::kRun) {
                const int n = std::min(detail::Fill::kRun, fill.x1 - xa);
                for (int i = 0; i < n; ++i) cover[i] = std::clamp(0.5f - sdf(xa + i + 0.5f, fy) * inverse, 0.0f, 1.0f);
                fill.blend(xa, y, cover, n);
            }
        }
    });
}

// As fill_sdf, for an sdf that never changes faster than the distance to its edge: circles,
// boxes, segments and polygons, their unions, intersections and offsets. The pixels are
// taken in blocks, and a block whose centre proves it wholly inside or outside the edge is
// filled or skipped at once; the result is the same as fill_sdf's.
template <class Sdf>
void fill_distance(Image& img, Box box, Sdf sdf, const Paint& paint, float softness = 1.0f, float opacity = 1.0f) {
    softness = std::max(softness, 0.5f);
    detail::Fill fill(img, box, softness * 0.5f + 1, paint, opacity);
    if (fill.empty()) return;
    constexpr int kBlock = 8;
    const float inverse = 1 / softness;
    const float edge = softness * 0.5f + 0.01f;
    // Bands of whole rows of blocks (the blocks lie on multiples of kBlock).
    rows_side_by_side(fill.y0, fill.y1, kBlock, fill.pixels(), [&](int band_y0, int band_y1) {
        float cover[kBlock];
        for (int by = band_y0 - ((band_y0 % kBlock) + kBlock) % kBlock; by < band_y1; by += kBlock) {
            const int ya = std::max(by, band_y0), yb = std::min(by + kBlock, band_y1);
            for (int bx = fill.x0 - ((fill.x0 % kBlock) + kBlock) % kBlock; bx < fill.x1; bx += kBlock) {
                const int xa = std::max(bx, fill.x0), xb = std::min(bx + kBlock, fill.x1);
                // The farthest pixel centre of the block from its middle.
                const float reach =
                    0.5f * std::sqrt(static_cast<float>((xb - xa - 1) * (xb - xa - 1) + (yb - ya - 1) * (yb - ya - 1)));
                const float d = sdf((xa + xb) * 0.5f, (ya + yb) * 0.5f);
                if (d - reach >= edge) continue;
                if (d + reach <= -edge) {
                    for (int y = ya; y < yb; ++y) fill.blend_full(xa, xb, y);
                    continue;
                }
                for (int y = ya; y < yb; ++y) {
                    const float fy = y + 0.5f;
                    for (int x = xa; x < xb; ++x)
                        cover[x - xa] = std::clamp(0.5f - sdf(x + 0.5f, fy) * inverse, 0.0f, 1.0f);
                    fill.blend(xa, y, cover, xb - xa);
                }
            }
        }
    });
}

// ---- shapes ---------------------------------------------------------------------------

void fill_circle(Image& img, float cx, float cy, float r, const Paint& paint, float softness = 1);
void fill_ellipse(Image& img, float cx, float cy, float rx, float ry, const Paint& paint, float softness = 1);
// Rounded rectangle by its top left corner and size.
void fill_round_rect(Image& img, float x, float y, float w, float h, float radius, const Paint& paint,
                     float softness = 1);
void fill_polygon(Image& img, const std::vector<Pt>& points, const Paint& paint, float rounding = 0,
                  float softness = 1);

void stroke_circle(Image& img, float cx, float cy, float r, float width, const Paint& paint, float softness = 1);
void stroke_ellipse(Image& img, float cx, float cy, float rx, float ry, float width, const Paint& paint,
                    float softness = 1);
void stroke_round_rect(Image& img, float x, float y, float w, float h, float radius, float width, const Paint& paint,
                       float softness = 1);
void stroke_polygon(Image& img, const std::vector<Pt>& points, float width, const Paint& paint, float softness = 1);

// A line of the given width with round caps.
void draw_line(Image& img, float ax, float ay, float bx, float by, float width, const Paint& paint, float softness = 1);
// Connected segments drawn as one shape (no darker joints with translucent paint).
void draw_polyline(Image& img, const std::vector<Pt>& points, float width, const Paint& paint, float softness = 1);
// Circular arc from angle a0 to a1 (degrees, 0 = right, 90 = down), round caps.
void draw_arc(Image& img, float cx, float cy, float r, float a0_deg, float a1_deg, float width, const Paint& paint,
              float softness = 1);

// Point lists for common outlines.
std::vector<Pt> star_points(float cx, float cy, float outer, float inner, int tips, float rotation_deg = -90);
std::vector<Pt> arc_points(float cx, float cy, float rx, float ry, float a0_deg, float a1_deg, int steps);

// ---- images onto images ---------------------------------------------------------------

struct Placement {
    float cx = 0, cy = 0;            // centre on the destination
    float w = 0, h = 0;              // drawn size (negative flips)
    float rotation_deg = 0;          // clockwise on screen
    Color tint{255, 255, 255, 255};  // multiplies colour; alpha multiplies opacity
    bool grey = false;               // drawn in grey-scale
    float shine = -1;                // 0..1: position of a bright diagonal band across the image; <0 none
    // Unrotated only: exactly the pixels whose centres lie in the box are drawn, and the
    // source's edge pixels reach to the box's edges, so that a small picture stretched
    // over a large box keeps its rim.
    bool stretch = false;
};

// Draws src onto dst scaled, rotated and tinted with bilinear filtering.
void draw_image(Image& dst, const Image& src, const Placement& at);
// Measures img.reach: for a picture that is drawn once and then shown turned (a round
// ornament), whose turned drawing then leaves out the clear corners.
void note_reach(Image& img);
// Draws src unscaled with its top left at (x, y).
void blit(Image& dst, const Image& src, int x, int y, Color tint = {255, 255, 255, 255}, bool grey = false);
// Turns every pixel to its grey-scale luminance.
void to_grey(Image& img);
// Multiplies the alpha of every pixel by a factor.
void fade(Image& img, float opacity);
// A blurred copy of the alpha channel, coloured: for drop shadows and glows.
Image shadow_of(const Image& src, Color color, int radius);

}  // namespace render
