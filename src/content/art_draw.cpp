/*
 * Paints the small building blocks that whole pictures are put together from: shadows, sparkles,
 * glossy slabs, round characters and outlined lettering. Fills go straight onto the caller's
 * image, later ones over earlier ones, so the order of the calls is part of the look. Nothing is
 * remembered between calls. Sizes are fractions of a radius, side or type size, and many have a
 * floor in pixels so that thin lines survive in small pictures. A character needs its body drawn
 * before its face.
 */
#include "content/art_draw.h"

#include "render/text.h"

namespace content::art {

void ground_shadow(Image& img, float cx, float cy, float rx, float ry, float alpha) {
    // The gradient is round with radius rx, so on a flat oval it has hardly faded at the top and
    // bottom edges; there the softness, tied to ry, blurs the edge.
    fill_ellipse(img, cx, cy, rx, ry, Paint::radial(cx, cy, rx, with_alpha(ink(), alpha), with_alpha(ink(), 0)),
                 std::max(1.0f, ry * 0.6f));
}

void fill_rotated_ellipse(Image& img, float cx, float cy, float rx, float ry, float angle_deg, const Paint& paint,
                          float softness) {
    float a = angle_deg * kPi / 180, cs = std::cos(a), sn = std::sin(a);
    // A square reaching the longer radius each way holds the ellipse at any angle.
    float e = std::max(rx, ry);
    fill_sdf(
        img, {cx - e, cy - e, cx + e, cy + e},
        [&](float x, float y) {
            float dx = x - cx, dy = y - cy;
            // Turns the pixel back into the ellipse's own axes. At 90 degrees a pixel 5 below the
            // centre becomes (5, 0) and is measured against rx.
            return sd_ellipse(dx * cs + dy * sn, -dx * sn + dy * cs, 0, 0, rx, ry);
        },
        paint, softness);
}

void twinkle(Image& img, float cx, float cy, float r, Color color) {
    fill_circle(img, cx, cy, r * 0.9f, Paint::radial(cx, cy, r * 0.9f, with_alpha(color, 0.55f), with_alpha(color, 0)));
    // Four thin points: a star with a very small inner radius, rounded a little.
    auto pts = star_points(cx, cy, r, r * 0.22f, 4, -90);
    fill_polygon(img, pts, Paint::solid(color), r * 0.04f);
    fill_circle(img, cx, cy, r * 0.16f, Paint::solid(white()));
}

void glossy_slab(Image& img, float x, float y, float w, float h, float radius, Color base) {
    float s = std::min(w, h);
    // Taken from the shorter side, so a long button gets no thicker a rim than a short one.
    float rim = std::max(1.5f, s * 0.06f);
    float lip = std::max(2.0f, s * 0.09f);
    Color dark_rim = mix(darken(base, 0.55f), ink(), 0.35f);
    // Rim, then the darker lip showing at the bottom, then the face.
    fill_round_rect(img, x, y, w, h, radius, Paint::solid(dark_rim));
    fill_round_rect(img, x + rim, y + rim, w - rim * 2, h - rim * 2, radius - rim, Paint::solid(darken(base, 0.28f)));
    // What is left for the face once the lip is kept free: a slab 200 x 100 has rim 6 and lip 9,
    // so the face is 79 high.
    float fh = h - rim * 2 - lip;
    fill_round_rect(img, x + rim, y + rim, w - rim * 2, fh, radius - rim,
                    Paint::vertical(y + rim, lighten(base, 0.25f), y + rim + fh, base));
    // Gloss: a soft light band across the upper half.
    float gx = x + rim + s * 0.08f, gy = y + rim + s * 0.05f, gw = w - rim * 2 - s * 0.16f, gh = fh * 0.42f;
    // The radius is capped at half the band's height, the most its corners have room for.
    fill_round_rect(img, gx, gy, gw, gh, std::min(radius, gh / 2),
                    Paint::vertical(gy, white(0.6f), gy + gh, white(0.08f)));
}

void toon_body(Image& img, float cx, float cy, float r, Color base) {
    Color outline = mix(darken(base, 0.62f), ink(), 0.45f);
    float ow = std::max(1.2f, r * 0.085f);
    // The outline is taken out of r, not added to it: r = 100 gives an 8.5 outline and a body of
    // 91.5.
    float rb = r - ow;
    fill_circle(img, cx, cy, r, Paint::solid(outline));
    // Lit from the upper left: light near the top left, the true colour over the middle, deeper at the rim.
    Paint body = Paint::radial(cx - rb * 0.36f, cy - rb * 0.42f, rb * 1.6f, lighten(base, 0.42f), darken(base, 0.22f));
    body.stop(0.24f, base).stop(0.62f, base);
    fill_circle(img, cx, cy, rb, body);
    // Shade along the lower rim: the body minus a circle moved up.
    fill_sdf(
        img, {cx - rb, cy - rb, cx + rb, cy + rb},
        [&](float x, float y) {
            // The larger of one distance and the negated other keeps what is in the body but
            // outside the shifted circle: a crescent about 0.14 rb thick at the bottom.
            return std::max(sd_circle(x, y, cx, cy, rb), -sd_circle(x, y, cx - rb * 0.05f, cy - rb * 0.14f, rb));
        },
        Paint::solid(with_alpha(darken(base, 0.35f), 0.45f)), std::max(1.0f, rb * 0.08f));
    // Glossy highlight.
    float gx = cx - rb * 0.42f, gy = cy - rb * 0.55f;
    // The -38 degrees lay the highlight along the body's edge at that spot.
    fill_rotated_ellipse(img, gx, gy, rb * 0.28f, rb * 0.15f, -38,
                         Paint::vertical(gy - rb * 0.15f, white(0.85f), gy + rb * 0.2f, white(0.1f)),
                         std::max(1.0f, rb * 0.03f));
    fill_circle(img, cx - rb * 0.12f, cy - rb * 0.78f, rb * 0.05f, Paint::solid(white(0.7f)),
                std::max(1.0f, rb * 0.02f));
}

namespace {

void open_eye(Image& img, float ex, float ey, float r) {
    float rx = r * 0.125f, ry = r * 0.165f;
    fill_ellipse(img, ex, ey, rx, ry, Paint::vertical(ey - ry, rgb(0x3a2a55), ey + ry, rgb(0x1b1030)));
    // Both eyes use the same offsets, not mirrored ones, so their glints fall on the same side.
    fill_circle(img, ex + rx * 0.3f, ey - ry * 0.38f, r * 0.055f, Paint::solid(white()));
    fill_circle(img, ex - rx * 0.35f, ey + ry * 0.42f, r * 0.026f, Paint::solid(white(0.9f)));
}

}  // namespace

void toon_face(Image& img, float cx, float cy, float r, int mouth, const std::string& clip) {
    Color line = rgb(0x2a1838);
    float lw = std::max(1.2f, r * 0.06f);
    // ex is a distance from cx, but ey is a position on the image. Eyes and mouth all lie above
    // cy, so a caller may pass a lower cy, as the castle cat does.
    float ex = r * 0.33f, ey = cy - r * 0.36f;
    // Cheeks.
    Color blush = rgb(0xff4f86);
    for (float side : {-1.0f, 1.0f})
        fill_ellipse(img, cx + side * r * 0.58f, ey + r * 0.21f, r * 0.13f, r * 0.08f,
                     Paint::solid(with_alpha(blush, 0.45f)), std::max(1.0f, r * 0.05f));
    for (float side : {-1.0f, 1.0f}) {
        float x = cx + side * ex;
        // Names must match exactly; any other clip, the empty one included, gets open eyes.
        if (clip == "Closed") {
            draw_arc(img, x, ey - r * 0.04f, r * 0.11f, 20, 160, lw, Paint::solid(line));
        } else if (clip == "Closed2") {
            draw_arc(img, x, ey + r * 0.07f, r * 0.11f, 205, 335, lw, Paint::solid(line));
        } else if (clip == "Closed1") {
            // Half way through the blink: a flattened eye under a curved lash.
            float rx = r * 0.125f, ry = r * 0.065f, y = ey + r * 0.06f;
            fill_ellipse(img, x, y, rx, ry, Paint::solid(rgb(0x2a1838)));
            fill_circle(img, x + rx * 0.35f, y - ry * 0.2f, r * 0.03f, Paint::solid(white(0.9f)));
            // The lash peaks 0.1 r above y, clear of the eye's top at 0.065 r.
            draw_arc(img, x, y + r * 0.05f, r * 0.15f, 205, 335, lw * 0.8f, Paint::solid(line));
        } else {
            open_eye(img, x, ey, r);
        }
    }
    float my = cy - r * 0.19f;
    // Numbers from 4 up wrap round, so 6 gives the cat mouth; a negative remainder falls to the
    // default.
    switch (mouth % 4) {
        case 0:  // smile
            draw_arc(img, cx, my - r * 0.08f, r * 0.13f, 25, 155, lw, Paint::solid(line));
            break;
        case 1: {  // open laugh with a tongue
            float mrx = r * 0.15f, mry = r * 0.14f, top = my - r * 0.04f;
            // The term top - y cuts away the upper half of the ellipse, leaving a flat upper lip.
            auto mouth_sd = [=](float x, float y) { return std::max(sd_ellipse(x, y, cx, top, mrx, mry), top - y); };
            fill_sdf(img, {cx - mrx, top, cx + mrx, top + mry}, mouth_sd, Paint::solid(rgb(0x5a1a3a)));
            fill_sdf(
                img, {cx - mrx, top, cx + mrx, top + mry},
                [&](float x, float y) {
                    // The tongue is a circle centred below the mouth and clipped to it, drawn in
                    // by 0.01 r so a dark edge remains.
                    return std::max(mouth_sd(x, y) + r * 0.01f, sd_circle(x, y, cx, top + mry * 1.15f, mrx * 0.75f));
                },
                Paint::solid(rgb(0xff7a9c)));
            break;
        }
        case 2:  // cat-like "w"
            // Each arc's centre is one radius from cx, so the two nearly touch in the middle.
            draw_arc(img, cx - r * 0.07f, my - r * 0.07f, r * 0.07f, 10, 170, lw * 0.9f, Paint::solid(line));
            draw_arc(img, cx + r * 0.07f, my - r * 0.07f, r * 0.07f, 10, 170, lw * 0.9f, Paint::solid(line));
            break;
        default: {  // small round "o" of delight
            fill_ellipse(img, cx, my, r * 0.065f, r * 0.075f, Paint::solid(rgb(0x5a1a3a)));
            fill_ellipse(img, cx, my + r * 0.035f, r * 0.04f, r * 0.03f, Paint::solid(rgb(0xff7a9c)));
            break;
        }
    }
}

void label(Image& img, const std::string& text, float x, float y, float w, float h, float px, Color outline) {
    TextStyle st;
    st.px = px;
    st.color = white();
    st.outline = std::max(1.2f, px * 0.11f);
    st.outline_color = outline;
    st.shadow = std::max(1.0f, px * 0.06f);
    st.shadow_color = with_alpha(outline, 0.45f);
    // Text stays on one line, so px has to suit the width of the box.
    st.wrap = false;
    draw_text(img, text, x, y, w, h, st);
}

}  // namespace content::art
