// Shared by the picture files: the recipe table and the drawing helpers the pictures reuse.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "render/canvas.h"

namespace content::art {

// Pictures are drawn with the canvas and the lettering of render/.
using namespace render;

// Draws one picture onto a transparent image of the requested size; clip is the
// animation clip after '#' (empty for the base picture).
using Recipe = std::function<void(Image& img, const std::string& clip)>;
// Draws the picture at w x h onto img, a part of it (placed by img.origin_x and origin_y):
// exactly the pixels the whole picture has there. For the pictures that can be larger than
// the screen, of which only the part on screen is drawn.
using PartRecipe = std::function<void(Image& img, float w, float h)>;

struct NamedRecipe {
    std::string key;
    Recipe draw;
    PartRecipe part;  // null for a picture drawn whole only
};

void add_toon_recipes(std::vector<NamedRecipe>& out);   // toons, menu characters
void add_board_recipes(std::vector<NamedRecipe>& out);  // board, effects, the magic stick
void add_ui_recipes(std::vector<NamedRecipe>& out);     // panels, buttons, icons, title
void add_scene_recipes(std::vector<NamedRecipe>& out);  // backgrounds, ornament, advertisements

constexpr float kPi = 3.14159265358979f;

// The deep violet ink of outlines and dark details.
inline Color ink() { return {43, 29, 63, 255}; }
inline Color white(float alpha = 1) { return with_alpha({255, 255, 255, 255}, alpha); }

inline float min_side(const Image& img) { return static_cast<float>(std::min(img.w, img.h)); }

// Repeatable pseudo-random numbers for scattering decorations.
struct Dice {
    uint32_t state = 1;
    float next() {  // 0..1
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    }
    float range(float lo, float hi) { return lo + (hi - lo) * next(); }
};

// Draws a shape given by its signed distance the way icons look: a soft drop shadow, a dark
// outline of width ow, the fill, then a gloss over its upper part.
template <class Sdf>
void outlined_shape(Image& img, Box box, Sdf sdf, const Paint& fill, float ow, float shadow_dy, bool gloss = true) {
    Box grown{box.x0 - ow, box.y0 - ow, box.x1 + ow, box.y1 + ow + shadow_dy};
    if (shadow_dy > 0)
        fill_sdf(
            img, grown, [&](float x, float y) { return sdf(x, y - shadow_dy) - ow; },
            Paint::solid(with_alpha(ink(), 0.35f)), std::max(1.0f, shadow_dy));
    fill_sdf(
        img, grown, [&](float x, float y) { return sdf(x, y) - ow; }, Paint::solid(ink()));
    fill_sdf(img, box, sdf, fill);
    if (gloss) {
        float mid = box.y0 + (box.y1 - box.y0) * 0.45f;
        fill_sdf(
            img, box, [&](float x, float y) { return std::max(sdf(x, y) + ow * 0.6f, y - mid); },
            Paint::vertical(box.y0, white(0.45f), mid, white(0.1f)));
    }
}

// A soft oval shadow on the ground.
void ground_shadow(Image& img, float cx, float cy, float rx, float ry, float alpha = 0.3f);
// An ellipse turned by angle_deg (clockwise on screen).
void fill_rotated_ellipse(Image& img, float cx, float cy, float rx, float ry, float angle_deg, const Paint& paint,
                          float softness = 1);
// A four-pointed twinkle with a soft glow.
void twinkle(Image& img, float cx, float cy, float r, Color color);
// A glossy rounded slab: dark rim, coloured face with a lip at the bottom, light gloss on top.
void glossy_slab(Image& img, float x, float y, float w, float h, float radius, Color base);
// A round glossy character body with outline; returns nothing, draws at centre with radius r.
void toon_body(Image& img, float cx, float cy, float r, Color base);
// A cute face on a body of radius r centred at (cx, cy); clip picks the blink frame.
void toon_face(Image& img, float cx, float cy, float r, int mouth, const std::string& clip);
// Text in big white type with a dark outline, centred in the box.
void label(Image& img, const std::string& text, float x, float y, float w, float h, float px, Color outline);

}  // namespace content::art
