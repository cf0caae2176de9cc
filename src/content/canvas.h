// A straight-alpha RGBA image and the anti-aliased drawing the game's pictures are made of.
// Shapes are drawn from signed distance functions: a pixel's coverage is how far its
// centre lies inside the edge, which gives smooth edges, outlines and soft glows alike.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/math.h"

namespace content {

using platform::Color;

struct Image {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;  // w * h * 4 bytes, rows top to bottom, straight alpha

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

Color rgb(uint32_t hex, uint8_t alpha = 255);          // 0xRRGGBB
Color with_alpha(Color c, float alpha);                 // alpha 0..1 replaces c.a
Color mix(Color a, Color b, float t);                   // straight interpolation a → b
Color lighten(Color c, float t);                        // towards white
Color darken(Color c, float t);                         // towards black
float luminance(Color c);                               // 0..1, Rec. 709 weights on sRGB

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

    Color at(float x, float y) const;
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

// Bounding box of pixels to visit.
struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Blends colour c with coverage 0..1 onto one pixel (straight alpha "over").
void blend_pixel(uint8_t* p, Color c, float coverage);

// Fills the shape whose signed distance is sdf(x, y). softness widens the edge (1 = crisp
// anti-aliasing, larger = blurred, for shadows and glows).
template <class Sdf>
void fill_sdf(Image& img, Box box, Sdf sdf, const Paint& paint, float softness = 1.0f, float opacity = 1.0f) {
    softness = std::max(softness, 0.5f);
    float pad = softness * 0.5f + 1;
    int x0 = std::max(0, static_cast<int>(std::floor(box.x0 - pad)));
    int y0 = std::max(0, static_cast<int>(std::floor(box.y0 - pad)));
    int x1 = std::min(img.w, static_cast<int>(std::ceil(box.x1 + pad)));
    int y1 = std::min(img.h, static_cast<int>(std::ceil(box.y1 + pad)));
    bool solid = paint.kind == Paint::Kind::Solid;
    Color c = paint.stops[0].color;
    for (int y = y0; y < y1; ++y) {
        uint8_t* p = img.row(y) + static_cast<size_t>(x0) * 4;
        float fy = y + 0.5f;
        for (int x = x0; x < x1; ++x, p += 4) {
            float fx = x + 0.5f;
            float d = sdf(fx, fy);
            float cover = std::clamp(0.5f - d / softness, 0.0f, 1.0f) * opacity;
            if (cover <= 0) continue;
            blend_pixel(p, solid ? c : paint.at(fx, fy), cover);
        }
    }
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
void stroke_round_rect(Image& img, float x, float y, float w, float h, float radius, float width,
                       const Paint& paint, float softness = 1);
void stroke_polygon(Image& img, const std::vector<Pt>& points, float width, const Paint& paint, float softness = 1);

// A line of the given width with round caps.
void draw_line(Image& img, float ax, float ay, float bx, float by, float width, const Paint& paint,
               float softness = 1);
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
    float cx = 0, cy = 0;      // centre on the destination
    float w = 0, h = 0;        // drawn size (negative flips)
    float rotation_deg = 0;    // clockwise on screen
    Color tint{255, 255, 255, 255};  // multiplies colour; alpha multiplies opacity
    bool grey = false;         // drawn in grey-scale
    float shine = -1;          // 0..1: position of a bright diagonal band across the image; <0 none
};

// Draws src onto dst scaled, rotated and tinted with bilinear filtering.
void draw_image(Image& dst, const Image& src, const Placement& at);
// Draws src unscaled with its top left at (x, y).
void blit(Image& dst, const Image& src, int x, int y, Color tint = {255, 255, 255, 255}, bool grey = false);
// Turns every pixel to its grey-scale luminance.
void to_grey(Image& img);
// Multiplies the alpha of every pixel by a factor.
void fade(Image& img, float opacity);
// A blurred copy of the alpha channel, coloured: for drop shadows and glows.
Image shadow_of(const Image& src, Color color, int radius);

}  // namespace content
