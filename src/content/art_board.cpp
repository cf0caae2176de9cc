// The play board, its effects and the magic stick.
#include "content/art_draw.h"

namespace content::art {

namespace {

// Larger than the screen, to fill wider windows: drawn a part at a time.
void board_background_part(Image& img, float w, float h) {
    // w and h are the size of the whole picture, while img may hold only a part of it. All
    // measures come from w and h, never from img, or the parts would not fit together.
    float s = std::min(w, h);
    Paint sky = Paint::vertical(0, rgb(0x2a1b66), h, rgb(0x1d5c9e));
    sky.stop(0.55f, rgb(0x4a2f9e));
    // A distance that is far below zero everywhere counts as inside at every pixel, so the sky
    // fills the area without an edge.
    fill_sdf(
        img, {0, 0, w, h}, [](float, float) { return -1e6f; }, sky);
    // Soft diagonal stripes.
    float band = std::max(8.0f, s * 0.09f);
    // The folded remainder makes stripes as wide as their gaps. With band 90, a sum that leaves 90
    // after division by 180 gives -45 (inside), and one that leaves 0 gives 45 (outside). The
    // added 1e5 keeps the sum positive, since fmod takes the sign of its first argument.
    fill_sdf(
        img, {0, 0, w, h},
        [&](float x, float y) { return std::abs(std::fmod(x * 0.7f + y + 1e5f, band * 2) - band) - band * 0.5f; },
        Paint::solid(white(0.025f)), band * 0.3f);
    // Glow behind the board and out-of-focus lights.
    fill_ellipse(img, w * 0.5f, h * 0.55f, w * 0.75f, h * 0.45f,
                 Paint::radial(w * 0.5f, h * 0.55f, w * 0.75f, rgb(0x8f6bff, 70), rgb(0x8f6bff, 0))
                     .stop(0.4f, rgb(0x8f6bff, 40)));
    // The seed is fixed and the throws depend only on w and h, so every part places the same
    // lights. Adding or removing a throw shifts all the lights after it.
    Dice dice{7};
    for (int i = 0; i < 18; ++i) {
        // Declarators in one statement are evaluated from left to right, so these three throws
        // have a fixed order. The call below contains just one more.
        float x = dice.range(0, w), y = dice.range(0, h), r = dice.range(0.03f, 0.11f) * s;
        fill_circle(img, x, y, r, Paint::radial(x, y, r, white(dice.range(0.04f, 0.09f)), white(0.01f)), 2);
    }
    for (int i = 0; i < 26; ++i) {
        // One throw a line: the order of a call's arguments is the compiler's choice.
        float x = dice.range(0, w), y = dice.range(0, h), alpha = dice.range(0.3f, 0.7f);
        twinkle(img, x, y, dice.range(0.008f, 0.022f) * s, white(alpha));
    }
}

// The whole picture is the case where the part is everything: the image's own size is passed as
// the full size.
void board_background(Image& img, const std::string&) {
    board_background_part(img, static_cast<float>(img.w), static_cast<float>(img.h));
}

void board_column(Image& img, const std::string&) {
    float w = static_cast<float>(img.w), h = static_cast<float>(img.h);
    // Measures follow the width, because a column is much taller than wide. A width of 100 gives a
    // 3 pixel line and a radius of 30; at 40 the line would be 1.2, so the floor of 1.5 applies.
    float line = std::max(1.5f, w * 0.03f), r = w * 0.3f;
    fill_round_rect(img, line, line, w - line * 2, h - line * 2, r,
                    Paint::vertical(0, rgb(0x140a3a, 120), h, rgb(0x140a3a, 70)));
    // Inner shadow at the top edge, light rim along the sides.
    fill_round_rect(img, line, line, w - line * 2, std::min(h * 0.2f, w * 0.8f), r,
                    Paint::vertical(line, rgb(0x0a0520, 80), line + w * 0.5f, rgb(0x0a0520, 0)));
    // The rim comes last, so that neither the fill nor the shade covers it.
    stroke_round_rect(img, line, line, w - line * 2, h - line * 2, r, line,
                      Paint::vertical(0, white(0.28f), h, white(0.12f)));
}

void board_tile(Image& img, const std::string&) {
    float w = static_cast<float>(img.w), h = static_cast<float>(img.h), s = min_side(img);
    float m = s * 0.06f, r = s * 0.22f;
    fill_round_rect(img, m, m, w - m * 2, h - m * 2, r,
                    Paint::vertical(m, rgb(0x0c0630, 110), h - m, rgb(0x2a1a6a, 90)));
    // Inset look: shade under the top edge, light line along the bottom edge.
    fill_sdf(
        img, {m, m, w - m, h - m},
        [&](float x, float y) {
            // Keeps what is inside the tile but outside the same tile moved down by 0.06 of the
            // side: max intersects two shapes and the minus sign turns one inside out. In a 100
            // pixel tile the box spans 6 to 94 and the moved one 12 to 100, which leaves a strip
            // from 6 to 12 under the top edge.
            float box = sd_round_box(x, y, w / 2, h / 2, w / 2 - m, h / 2 - m, r);
            return std::max(box, -sd_round_box(x, y, w / 2, h / 2 + s * 0.06f, w / 2 - m, h / 2 - m, r));
        },
        Paint::solid(rgb(0x05021a, 90)), std::max(1.0f, s * 0.04f));
    fill_sdf(
        img, {m, m, w - m, h - m},
        [&](float x, float y) {
            // The absolute distance to the edge less a half width turns the filled box into a thin
            // ring along its outline.
            float box =
                std::abs(sd_round_box(x, y, w / 2, h / 2, w / 2 - m, h / 2 - m, r)) - std::max(0.8f, s * 0.012f);
            // This term is negative only below 55 % of the height, so it cuts the ring down to its
            // lower part.
            return std::max(box, h * 0.55f - y);
        },
        Paint::solid(white(0.22f)));
    fill_circle(img, w / 2, h / 2, s * 0.05f, Paint::solid(white(0.08f)));
}

// The beam is written straight into the pixels and replaces what was there, so the chevrons have
// to be drawn after it.
void guide_line(Image& img, const std::string&) {
    float w = static_cast<float>(img.w), h = static_cast<float>(img.h);
    float cx = w / 2, sigma = w * 0.22f;
    for (int y = 0; y < img.h; ++y) {
        float t = (y + 0.5f) / h;
        // The beam fades over the first and last 12 % of its height, and the next line smooths the
        // ramp at both ends. At t = 0.03 the ramp is 0.25 and becomes 0.156; at t = 0.06 it stays
        // 0.5.
        float fadev = std::min(1.0f, std::min(t, 1 - t) / 0.12f);
        fadev = fadev * fadev * (3 - 2 * fadev);
        uint8_t* p = img.row(y);
        for (int x = 0; x < img.w; ++x, p += 4) {
            // Distance from the middle in units of sigma. The factor 16 below makes the core a
            // quarter as wide as the glow. On the middle line they sum to nearly 1.45, hence the
            // cap at 1; at the side edges only about 0.003 is left, which becomes alpha 0.
            float d = (x + 0.5f - cx) / sigma;
            float glow = std::exp(-d * d) * 0.55f;
            float core = std::exp(-d * d * 16) * 0.9f;
            float a = std::min(1.0f, glow + core) * fadev;
            Color c = mix(rgb(0x7fe8ff), white(), std::min(1.0f, core * 1.2f));
            // The colour is stored without being multiplied by alpha. The alpha factor stays
            // between 0 and 1, so the cast to a byte cannot overflow.
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = static_cast<uint8_t>(a * 255);
        }
    }
    // Chevrons climbing the beam.
    float step = w * 1.6f;
    // The loop ends because step is above zero for any image at least one pixel wide. At 20 x 400
    // the step is 32, and ten chevrons start at heights 60 to 348.
    for (float y = h * 0.15f; y < h * 0.9f; y += step) {
        std::vector<Pt> chev = {{cx - w * 0.28f, y + w * 0.22f}, {cx, y}, {cx + w * 0.28f, y + w * 0.22f}};
        draw_polyline(img, chev, std::max(1.0f, w * 0.09f), Paint::solid(white(0.55f)));
    }
}

void holder(Image& img, const std::string&) {
    float w = static_cast<float>(img.w), h = static_cast<float>(img.h), s = min_side(img);
    // ry takes the smaller of two limits, so a tall image does not stretch the pedestal. At 100 x
    // 100, rx is 46 and ry 28.5; with the side of 12.8 the lowest point is about 97, still inside
    // the image.
    float cx = w / 2, cy = h * 0.56f, rx = w * 0.46f, ry = std::min(h * 0.36f, rx * 0.62f);
    ground_shadow(img, cx, cy + ry * 0.75f, rx * 1.0f, ry * 0.45f, 0.35f);
    // Pedestal: a rim, its side and a glowing well on top.
    float side = ry * 0.45f;
    fill_ellipse(img, cx, cy + side, rx, ry, Paint::solid(ink()));
    fill_sdf(
        img, {cx - rx, cy - ry, cx + rx, cy + side + ry},
        [&](float x, float y) {
            // The silhouette is a union, taken with min: the top ellipse, the same ellipse lowered
            // by side, and the upright band that joins their widest points.
            float band = std::max(std::abs(x - cx) - rx, std::abs(y - (cy + side / 2)) - side / 2);
            return std::min(std::min(band, sd_ellipse(x, y, cx, cy, rx, ry)), sd_ellipse(x, y, cx, cy + side, rx, ry));
        },
        Paint::solid(ink()));
    float ow = std::max(1.5f, s * 0.035f);
    fill_sdf(
        img, {cx - rx, cy - ry, cx + rx, cy + side + ry},
        [&](float x, float y) {
            // The same silhouette, narrower by ow in its ellipses and band, so the ink beneath
            // shows as an outline. The band keeps its height because its ends lie within the
            // ellipses.
            float band = std::max(std::abs(x - cx) - (rx - ow), std::abs(y - (cy + side / 2)) - side / 2);
            return std::min(std::min(band, sd_ellipse(x, y, cx, cy, rx - ow, ry - ow)),
                            sd_ellipse(x, y, cx, cy + side, rx - ow, ry - ow));
        },
        Paint::linear(cx - rx, 0, rgb(0xb04a12), cx + rx, 0, rgb(0xb04a12))
            .stop(0.3f, rgb(0xffb13d))
            .stop(0.55f, rgb(0xff8a1f)));
    // The top face covers the upper part of the side colour, so that colour shows only along the
    // front.
    fill_ellipse(img, cx, cy, rx - ow, ry - ow, Paint::vertical(cy - ry, rgb(0xffe27a), cy + ry, rgb(0xff9d2e)));
    float wrx = rx * 0.72f, wry = ry * 0.62f;
    // Larger than the well by ow on each axis, so a dark ring remains around it once the well is
    // painted.
    fill_ellipse(img, cx, cy, wrx + ow, wry + ow, Paint::solid(mix(ink(), rgb(0xb04a12), 0.4f)));
    fill_ellipse(img, cx, cy, wrx, wry,
                 Paint::radial(cx, cy + wry * 0.3f, wrx, rgb(0xfff6c8), rgb(0x5a2fc0)).stop(0.35f, rgb(0xa88bff)));
    // Sparkles on the rim.
    for (float a : {200.0f, 250.0f, 320.0f}) {
        // y grows downwards, so these angles, whose sines are all negative, put the sparkles on
        // the far half of the rim.
        float rad = a * kPi / 180;
        twinkle(img, cx + std::cos(rad) * (rx - ow * 2) * 0.93f, cy + std::sin(rad) * (ry - ow * 2) * 0.85f, s * 0.06f,
                white(0.9f));
    }
}

// Wider than the screen, to fill wider windows: drawn a part at a time, as the background.
void header_part(Image& img, float w, float h) {
    float r = std::min(h * 0.45f, w * 0.08f), line = std::max(2.0f, h * 0.05f);
    // Only the bottom corners are rounded: the bar hangs from the top edge.
    auto bar = [&](float x, float y, float grow) {
        return sd_round_box(x, y, w / 2, h / 2 - r - line, w / 2 + grow, h / 2 + r - line + grow, r);
    };
    // Reading the shape at y less 0.8 of a line moves it down by that much, so this layer shows
    // below the bar as its shadow.
    fill_sdf(
        img, {0, 0, w, h}, [&](float x, float y) { return bar(x, y - line * 0.8f, 0); },
        Paint::solid(with_alpha(ink(), 0.35f)), line * 1.5f);
    fill_sdf(
        img, {0, 0, w, h}, [&](float x, float y) { return bar(x, y, 0); }, Paint::solid(rgb(0x2a165e)));
    // Drawn one line smaller than the dark bar before it, which stays visible as a border along
    // the sides and bottom.
    fill_sdf(
        img, {0, 0, w, h}, [&](float x, float y) { return bar(x, y, -line); },
        Paint::vertical(0, rgb(0x8a5cf6), h, rgb(0x5b34c4)));
    // The gloss is inset by two lines and cut off at 42 % of the height, where its gradient also
    // ends.
    fill_sdf(
        img, {0, 0, w, h}, [&](float x, float y) { return std::max(bar(x, y, -line * 2), y - h * 0.42f); },
        Paint::vertical(0, white(0.3f), h * 0.42f, white(0.05f)));
    // As in the background, a fixed seed and whole-picture measures keep the spots in the same
    // places in every part.
    Dice dice{3};
    for (int i = 0; i < 14; ++i) {
        float x = dice.range(0, w), y = dice.range(h * 0.15f, h * 0.75f);
        fill_circle(img, x, y, dice.range(0.03f, 0.08f) * h, Paint::solid(white(0.07f)));
    }
}

void header(Image& img, const std::string&) { header_part(img, static_cast<float>(img.w), static_cast<float>(img.h)); }

void fx_spawn(Image& img, const std::string&) {
    float w = static_cast<float>(img.w), h = static_cast<float>(img.h), s = min_side(img);
    float cx = w / 2, cy = h / 2;
    fill_circle(img, cx, cy, s * 0.45f,
                Paint::radial(cx, cy, s * 0.45f, rgb(0xfff3b0, 200), rgb(0xffd24a, 0)).stop(0.3f, rgb(0xffe27a, 110)));
    for (int i = 0; i < 8; ++i) {
        // The half step of 22.5 degrees keeps the eight rays off the horizontal and the vertical.
        // Even rays reach 0.46 of the side and odd ones 0.36.
        float a = (i * 45 + 22.5f) * kPi / 180, len = s * (i % 2 ? 0.36f : 0.46f);
        float ex = cx + std::cos(a) * len, ey = cy + std::sin(a) * len;
        // Each ray has its own gradient from the centre to its tip, where alpha reaches 0, so long
        // and short rays both fade out completely.
        draw_line(img, cx + std::cos(a) * s * 0.12f, cy + std::sin(a) * s * 0.12f, ex, ey, s * 0.03f,
                  Paint::linear(cx, cy, white(0.9f), ex, ey, rgb(0xffe27a, 0)));
    }
    Dice dice{11};
    for (int i = 0; i < 7; ++i) {
        // Angle and distance are thrown before the call, which then holds a single throw, so the
        // order does not depend on how arguments are evaluated.
        float a = dice.range(0, 2 * kPi), d = dice.range(0.18f, 0.4f) * s;
        twinkle(img, cx + std::cos(a) * d, cy + std::sin(a) * d, dice.range(0.05f, 0.09f) * s,
                i % 2 ? rgb(0xfff6c8) : rgb(0xa8f0ff));
    }
    twinkle(img, cx, cy, s * 0.16f, white());
}

void fx_fetch(Image& img, const std::string&) {
    float w = static_cast<float>(img.w), h = static_cast<float>(img.h), s = min_side(img);
    float cx = w / 2, cy = h / 2;
    fill_circle(img, cx, cy, s * 0.48f,
                Paint::radial(cx, cy, s * 0.48f, rgb(0xffffff, 220), rgb(0xff9d2e, 0)).stop(0.35f, rgb(0xffd24a, 150)));
    // Twelve points between radii of 0.46 and 0.26 of the side. The gradient ends at the outer
    // radius, so the tips fade to nothing.
    auto burst = star_points(cx, cy, s * 0.46f, s * 0.26f, 12, -90);
    fill_polygon(img, burst,
                 Paint::radial(cx, cy, s * 0.46f, rgb(0xfff6c8, 230), rgb(0xffb13d, 0)).stop(0.6f, rgb(0xffd24a, 160)),
                 s * 0.01f);
    stroke_circle(img, cx, cy, s * 0.33f, s * 0.035f, Paint::solid(white(0.8f)), 1.5f);
    for (int i = 0; i < 6; ++i) {
        // Subtracting 90 degrees puts the first twinkle straight above the centre.
        float a = (i * 60 - 90) * kPi / 180;
        twinkle(img, cx + std::cos(a) * s * 0.4f, cy + std::sin(a) * s * 0.4f, s * 0.07f, white());
    }
    fill_circle(img, cx, cy, s * 0.16f, Paint::radial(cx, cy, s * 0.16f, white(), rgb(0xfff3b0, 0)));
}

void fx_ring(Image& img, const std::string&) {
    float w = static_cast<float>(img.w), h = static_cast<float>(img.h), s = min_side(img);
    float cx = w / 2, cy = h / 2, r = s * 0.4f;
    // The wide, faint band goes under the sharp ring. Its outer edge lies at 0.46 of the side (0.4
    // plus half of 0.12), which leaves a margin for its softness.
    stroke_circle(img, cx, cy, r, s * 0.12f, Paint::solid(rgb(0xffe066, 90)), s * 0.08f);
    stroke_circle(img, cx, cy, r, s * 0.045f,
                  Paint::linear(cx - r, cy - r, rgb(0xfff8d0), cx + r, cy + r, rgb(0xffb13d)));
    // Slightly smaller than the ring, so the bright line sits just inside the ring's middle.
    stroke_circle(img, cx, cy, r - s * 0.008f, s * 0.012f, Paint::solid(white(0.8f)));
    for (int i = 0; i < 4; ++i) {
        float a = (i * 90 - 45) * kPi / 180;
        twinkle(img, cx + std::cos(a) * r, cy + std::sin(a) * r, s * 0.07f, white());
    }
}

void fx_smoke(Image& img, const std::string&) {
    float w = static_cast<float>(img.w), h = static_cast<float>(img.h), s = min_side(img);
    float cx = w / 2, cy = h / 2;
    struct Puff {
        float x, y, r;
    };
    // Centres and radii are fractions of the shorter side, measured from the middle of the image.
    const Puff puffs[] = {{-0.2f, 0.08f, 0.2f},   {0.18f, 0.1f, 0.19f},  {0.0f, -0.12f, 0.22f},
                          {-0.05f, 0.16f, 0.18f}, {0.24f, -0.1f, 0.14f}, {-0.26f, -0.1f, 0.14f}};
    // All the shades are drawn before the first puff body. In a single loop, the shade of a later
    // puff would darken the body of an earlier one.
    for (const Puff& p : puffs) {
        float x = cx + p.x * s, y = cy + p.y * s, r = p.r * s;
        fill_circle(img, x, y + r * 0.15f, r, Paint::solid(rgb(0x8e86b0, 110)), 2);
    }
    for (const Puff& p : puffs) {
        float x = cx + p.x * s, y = cy + p.y * s, r = p.r * s;
        // The light centre sits up and to the left by about 0.53 r. The far edge of the body is
        // then 1.48 r away, just within the gradient's 1.5 r, so the shading runs across the whole
        // puff.
        fill_circle(img, x, y, r * 0.95f,
                    Paint::radial(x - r * 0.35f, y - r * 0.4f, r * 1.5f, rgb(0xffffff, 235), rgb(0xc9c3de, 220)), 1.5f);
    }
}

void merge_line_swatch(Image& img, const std::string&) {
    float w = static_cast<float>(img.w), h = static_cast<float>(img.h);
    // The ends are inset by half the height, which is more than the widest line's half width of
    // 0.4 h.
    float m = h * 0.5f;
    draw_line(img, m, h / 2, w - m, h / 2, h * 0.8f, Paint::solid(rgb(0xffd24a, 90)), h * 0.4f);
    draw_line(img, m, h / 2, w - m, h / 2, h * 0.35f, Paint::solid(rgb(0xffe98a)));
    draw_line(img, m, h / 2, w - m, h / 2, h * 0.14f, Paint::solid(white()));
}

void magic_stick(Image& img, const std::string&) {
    float w = static_cast<float>(img.w), h = static_cast<float>(img.h), s = min_side(img);
    // Centres a square of side s in the image, and P maps 0 to 1 onto it. In a 200 x 100 image ox
    // is 50, so P(0.2, 0.86) is the point (70, 86), and the stick keeps its shape at any
    // proportion.
    float ox = (w - s) / 2, oy = (h - s) / 2;
    auto P = [&](float u, float v) { return Pt{ox + u * s, oy + v * s}; };
    Pt a = P(0.2f, 0.86f), b = P(0.62f, 0.4f);
    float sw = s * 0.085f, ow = std::max(1.5f, s * 0.03f);
    ground_shadow(img, ox + s * 0.3f, oy + s * 0.92f, s * 0.16f, s * 0.035f, 0.3f);
    // Wider than the stick by ow on each side; that excess stays visible as the outline.
    draw_line(img, a.x, a.y, b.x, b.y, sw + ow * 2, Paint::solid(ink()));
    draw_line(img, a.x, a.y, b.x, b.y, sw, Paint::linear(a.x, a.y, rgb(0x3b2470), b.x, b.y, rgb(0x6a48c4)));
    // White tip at the handle end and a highlight along the stick.
    Pt t = P(0.27f, 0.785f);
    // The tip point t lies about a sixth of the way from a to b, so this piece covers the handle
    // end of the stick in line with it.
    draw_line(img, a.x, a.y, t.x, t.y, sw, Paint::solid(rgb(0xf4f0ff)));
    draw_line(img, a.x + s * 0.012f, a.y - s * 0.02f, b.x - s * 0.0f, b.y - s * 0.02f, sw * 0.22f,
              Paint::solid(white(0.35f)));
    // The star.
    Pt c = P(0.66f, 0.34f);
    // The added 12 degrees tilt the star clockwise from pointing straight up.
    auto star = star_points(c.x, c.y, s * 0.27f, s * 0.125f, 5, -90 + 12);
    // The last argument is larger by ow than in the next fill of the same points, which leaves an
    // ink edge around the star.
    fill_polygon(img, star, Paint::solid(ink()), s * 0.02f + ow);
    fill_polygon(img, star,
                 Paint::radial(c.x - s * 0.06f, c.y - s * 0.08f, s * 0.3f, rgb(0xfff7c2), rgb(0xffb300))
                     .stop(0.5f, rgb(0xffd84a)),
                 s * 0.02f);
    fill_rotated_ellipse(img, c.x - s * 0.06f, c.y - s * 0.07f, s * 0.07f, s * 0.035f, -30, Paint::solid(white(0.7f)));
    twinkle(img, P(0.9f, 0.14f).x, P(0.9f, 0.14f).y, s * 0.07f, white());
    twinkle(img, P(0.38f, 0.16f).x, P(0.38f, 0.16f).y, s * 0.05f, rgb(0xa8f0ff));
    twinkle(img, P(0.92f, 0.56f).x, P(0.92f, 0.56f).y, s * 0.045f, rgb(0xffd6f0));
}

}  // namespace

// The third entry marks a picture that can be drawn in parts; without it a picture is drawn whole.
// Keys must be unique across all the recipe lists, since the table keeps the first of two equal
// keys. The functions here ignore the clip text, so a key with a "#" suffix draws the same
// picture.
void add_board_recipes(std::vector<NamedRecipe>& out) {
    out.push_back({"board/background", board_background, board_background_part});
    out.push_back({"board/column", board_column});
    out.push_back({"board/tile", board_tile});
    out.push_back({"board/guide_line", guide_line});
    out.push_back({"board/holder", holder});
    out.push_back({"board/header", header, header_part});
    out.push_back({"fx/spawn", fx_spawn});
    out.push_back({"fx/fetch", fx_fetch});
    out.push_back({"fx/ring", fx_ring});
    out.push_back({"fx/smoke", fx_smoke});
    out.push_back({"fx/merge_line", merge_line_swatch});
    out.push_back({"tool/magic_stick", magic_stick});
}

}  // namespace content::art
