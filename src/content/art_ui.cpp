// Dialog parts, buttons, icons, counters, sliders and the game's logo.
#include "content/art.h"
#include "content/art_draw.h"
#include "render/text.h"

namespace content::art {

namespace {

// Sizes as floats, so that halves keep their fraction: a width of 101 has its centre at 50.5, not
// 50.
float W(const Image& img) { return static_cast<float>(img.w); }
float H(const Image& img) { return static_cast<float>(img.h); }

// A part of the panel at w x h (or all of it).
void panel_part(Image& img, float w, float h) {
    // All measures come from w and h and not from the picture's own size, so a part has the same
    // margins and corners as a whole panel of that size. With 600 x 400, the margin is 12, the
    // corner radius 36 and the frame 11.2. The radius stops growing at 46, once the shorter side
    // passes about 511.
    float s = std::min(w, h);
    float m = std::max(3.0f, s * 0.03f), r = std::min(s * 0.09f, 46.0f), line = std::max(3.0f, s * 0.028f);
    float x = m, y = m * 0.6f, pw = w - m * 2, ph = h - m * 2;
    // The shadow is the same box moved down by 0.8 m and comes first, so only its lower edge shows
    // under the frame.
    fill_round_rect(img, x, y + m * 0.8f, pw, ph, r, Paint::solid(with_alpha(ink(), 0.45f)), m * 1.2f);
    fill_round_rect(img, x, y, pw, ph, r, Paint::vertical(y, rgb(0x7c52e8), y + ph, rgb(0x4d2aa8)));
    // The inner radius is the outer one less the frame's width. Both corners then share a centre,
    // and the frame keeps its thickness round the bend.
    float ix = x + line, iy = y + line, iw = pw - line * 2, ih = ph - line * 2, ir = r - line;
    fill_round_rect(img, ix, iy, iw, ih, ir, Paint::vertical(iy, rgb(0xfffbf2), iy + ih, rgb(0xffeccc)));
    // A faint light inner border and a shade along the bottom.
    stroke_round_rect(img, ix + line * 0.6f, iy + line * 0.6f, iw - line * 1.2f, ih - line * 1.2f, ir - line * 0.6f,
                      std::max(1.0f, line * 0.35f), Paint::solid(white(0.9f)));
    fill_sdf(
        img, {ix, iy, ix + iw, iy + ih},
        [&](float px, float py) {
            float box = sd_round_box(px, py, ix + iw / 2, iy + ih / 2, iw / 2, ih / 2, ir);
            // The maximum with a negated distance cuts one shape out of another. Here the inner
            // box loses a copy of itself moved up by 2 lines, which leaves a strip along the
            // bottom edge: 22.4 px high when line is 11.2.
            return std::max(box, -sd_round_box(px, py, ix + iw / 2, iy + ih / 2 - line * 2, iw / 2, ih / 2, ir));
        },
        Paint::solid(rgb(0xe8c89a, 150)), line);
}

void panel(Image& img, const std::string&) { panel_part(img, W(img), H(img)); }

// Builds the ribbon from back to front: tails, folds, band, gloss, stitches. The tails reach in to
// 1.6 tail_w while the band starts at 0.9 tail_w, so the band hides their inner ends.
void panel_header(Image& img, const std::string&) {
    float w = W(img), h = H(img), s = min_side(img);
    float line = std::max(2.0f, s * 0.05f);
    float band_top = h * 0.08f, band_h = h * 0.72f, tail_w = w * 0.12f, notch = tail_w * 0.45f;
    Color dark = rgb(0x9c1f4a), outline = rgb(0x4a0f2a);
    // Tails behind the band, with a notch cut into their ends.
    for (float side : {-1.0f, 1.0f}) {
        // side is -1 for the left tail and 1 for the right. Subtracting side * notch from outer
        // moves the notch towards the middle on both sides: with w = 1000 the notch is 54 deep, at
        // line + 54 on the left and 946 - line on the right.
        float outer = side < 0 ? line : w - line, inner = side < 0 ? tail_w * 1.6f : w - tail_w * 1.6f;
        // The tails hang 0.18 h lower than the band, so their lower part shows beneath it and the
        // ribbon gains depth.
        float ty = band_top + h * 0.18f, by = ty + band_h;
        std::vector<Pt> tail = {
            {inner, ty}, {outer, ty}, {outer - side * notch, (ty + by) / 2}, {outer, by}, {inner, by}};
        fill_polygon(img, tail, Paint::solid(outline), line);
        fill_polygon(img, tail, Paint::vertical(ty, rgb(0xe0407a), by, dark));
        // The fold where the tail tucks under the band.
        float fx = side < 0 ? tail_w * 1.6f : w - tail_w * 1.6f;
        // A dark triangle from the band's lower edge down to the tail's inner corner. The term
        // side * -tail_w points towards the middle on both sides, so the fold always lies under
        // the band's span.
        std::vector<Pt> fold = {{fx, band_top + band_h}, {fx + side * -tail_w * 0.6f, band_top + band_h}, {fx, by}};
        fill_polygon(img, fold, Paint::solid(rgb(0x6e1234)));
    }
    float bx = tail_w * 0.9f, bw = w - bx * 2;
    // The outline is a full slab with a smaller one laid on it, inset by line on every side.
    fill_round_rect(img, bx, band_top, bw, band_h, band_h * 0.18f, Paint::solid(outline));
    fill_round_rect(
        img, bx + line, band_top + line, bw - line * 2, band_h - line * 2, band_h * 0.14f,
        Paint::vertical(band_top, rgb(0xff8fb1), band_top + band_h, rgb(0xe83a6e)).stop(0.5f, rgb(0xff5f8f)));
    fill_round_rect(img, bx + line * 2, band_top + line * 1.6f, bw - line * 4, band_h * 0.3f, band_h * 0.12f,
                    Paint::vertical(band_top, white(0.55f), band_top + band_h * 0.4f, white(0.05f)));
    // Stitches along the band.
    for (float yy : {band_top + line * 2.2f, band_top + band_h - line * 2.2f}) {
        // Stitches are 1.4 lines long and start every 3 lines, leaving gaps of 1.6. The loop ends
        // because line is at least 2, so the step can't be zero.
        for (float xx = bx + line * 3; xx < bx + bw - line * 3; xx += line * 3)
            draw_line(img, xx, yy, xx + line * 1.4f, yy, std::max(1.0f, line * 0.35f), Paint::solid(white(0.45f)));
    }
}

// The distance is a large negative constant, so every pixel counts as deep inside the shape and no
// edge is softened. The gradient's radius is half the diagonal, which puts its last colour exactly
// in the corners.
void dim(Image& img, const std::string&) {
    float w = W(img), h = H(img);
    fill_sdf(
        img, {0, 0, w, h}, [](float, float) { return -1e6f; },
        Paint::radial(w / 2, h / 2, std::hypot(w, h) / 2, rgb(0x120a26, 150), rgb(0x0a0518, 205))
            .stop(0.5f, rgb(0x120a26, 160)));
}

// Shared by all the button colours. The shadow's box ends 0.4 m above the bottom of the picture
// and the slab's 2 m above it, so 1.6 m of shadow shows below. With a shorter side of 100, m is 4
// and that strip is 6.4 px.
void button(Image& img, Color base) {
    float w = W(img), h = H(img), s = min_side(img);
    float m = std::max(2.0f, s * 0.04f);
    fill_round_rect(img, m, m * 2.2f, w - m * 2, h - m * 2.6f, (h - m * 2.6f) * 0.32f,
                    Paint::solid(with_alpha(ink(), 0.35f)), m * 1.6f);
    glossy_slab(img, m, m, w - m * 2, h - m * 3, (h - m * 3) * 0.32f, base);
}

// A stack of discs, each covering the middle of the one before. With a shorter side of 100, the
// rim has radius 44, the dark lip 39 and the face 36.
void round_button(Image& img, const std::string&) {
    float w = W(img), h = H(img), s = min_side(img);
    float cx = w / 2, cy = h / 2, r = s * 0.44f;
    float rim = std::max(1.5f, s * 0.05f), lip = s * 0.06f;
    Color base = rgb(0x8a62ff);
    fill_circle(img, cx, cy + lip * 0.8f, r, Paint::solid(with_alpha(ink(), 0.35f)), lip);
    fill_circle(img, cx, cy, r, Paint::solid(rgb(0x2e1670)));
    fill_circle(img, cx, cy, r - rim, Paint::solid(rgb(0x4c2bb5)));
    // The face is smaller than the lip by half of lip and raised by the same amount. Their top
    // edges meet, and the whole difference shows as a crescent below: 6 px at a shorter side of
    // 100, which gives the button its thickness.
    fill_circle(img, cx, cy - lip * 0.5f, r - rim - lip * 0.5f, Paint::vertical(cy - r, rgb(0xb59cff), cy + r, base));
    fill_ellipse(img, cx, cy - r * 0.42f, r * 0.62f, r * 0.32f,
                 Paint::vertical(cy - r * 0.75f, white(0.6f), cy - r * 0.1f, white(0.05f)));
}

// ---- icons: shapes in a unit square (-1..1), drawn white on a dark outline unless coloured ----

struct IconFrame {
    float cx, cy, k, ow;  // centre, pixels per unit, outline width
    // X and Y turn unit coordinates into pixels. v grows downwards like the picture's rows, so
    // Y(-1) is the top of the icon. Lengths have no offset and are multiplied by k alone.
    float X(float u) const { return cx + u * k; }
    float Y(float v) const { return cy + v * k; }
    Box box() const { return {cx - k, cy - k, cx + k, cy + k}; }
};

// The unit square takes 76% of the shorter side, and the rest leaves room for the outline. A 100 x
// 100 picture gets its centre at (50, 48), k = 38 and an outline of 5.5, so the square spans 12 to
// 88 across and 10 to 86 down.
IconFrame icon_frame(const Image& img) {
    float s = min_side(img);
    return {W(img) / 2, H(img) / 2 - s * 0.02f, s * 0.38f, std::max(1.5f, s * 0.055f)};
}

Paint icon_white(const IconFrame& f) { return Paint::vertical(f.Y(-1), rgb(0xffffff), f.Y(1), rgb(0xe6e0ff)); }

float sd_capsule(float x, float y, const IconFrame& f, float u0, float v0, float u1, float v1, float half) {
    return sd_segment(x, y, f.X(u0), f.Y(v0), f.X(u1), f.Y(v1)) - half * f.k;
}

// Takes the whole icon as one distance function, so the outline follows the joined silhouette and
// no dark line appears where parts cross. Details that need no outline are painted after this
// call.
template <class Sdf>
void icon_shape(Image& img, const IconFrame& f, Sdf sdf, const Paint& paint) {
    outlined_shape(img, f.box(), sdf, paint, f.ow, f.k * 0.09f);
}

void icon_plus(Image& img, const std::string&) {
    IconFrame f = icon_frame(img);
    icon_shape(
        img, f,
        [&](float x, float y) {
            // The minimum of two distances is the union of the shapes, which is how the icons here
            // join their parts.
            return std::min(sd_capsule(x, y, f, -0.72f, 0, 0.72f, 0, 0.2f),
                            sd_capsule(x, y, f, 0, -0.72f, 0, 0.72f, 0.2f));
        },
        icon_white(f));
}

// Uses the same bar as the horizontal stroke of the plus, so the two icons match when shown as a
// pair.
void icon_minus(Image& img, const std::string&) {
    IconFrame f = icon_frame(img);
    icon_shape(
        img, f, [&](float x, float y) { return sd_capsule(x, y, f, -0.72f, 0, 0.72f, 0, 0.2f); }, icon_white(f));
}

void icon_close(Image& img, const std::string&) {
    IconFrame f = icon_frame(img);
    icon_shape(
        img, f,
        [&](float x, float y) {
            // Two crossing diagonals. With half the thickness added, they reach 0.79 along each
            // axis.
            return std::min(sd_capsule(x, y, f, -0.6f, -0.6f, 0.6f, 0.6f, 0.19f),
                            sd_capsule(x, y, f, -0.6f, 0.6f, 0.6f, -0.6f, 0.19f));
        },
        icon_white(f));
}

void icon_undo(Image& img, const std::string&) {
    IconFrame f = icon_frame(img);
    // A curve from the lower right over the top to the left, ending in an arrow head pointing down.
    auto arc = arc_points(f.X(0.12f), f.Y(0.18f), f.k * 0.56f, f.k * 0.56f, 70, -172, 26);
    // The curve ends near (-0.43, 0.10) in units, just under the head's upper edge at 0.06 and
    // close to its middle at -0.44. The stroke therefore runs into the arrow head without a gap;
    // moving either one means moving both.
    std::vector<Pt> head = {{f.X(-0.86f), f.Y(0.06f)}, {f.X(-0.02f), f.Y(0.06f)}, {f.X(-0.44f), f.Y(0.62f)}};
    icon_shape(
        img, f,
        [&](float x, float y) {
            // Taking a constant off a polygon's distance grows it and rounds its corners, here by
            // 0.06 units. The curve has no area of its own, so its 0.17 is half the stroke's
            // thickness.
            return std::min(sd_polyline(x, y, arc) - f.k * 0.17f, sd_polygon(x, y, head) - f.k * 0.06f);
        },
        icon_white(f));
}

void icon_home(Image& img, const std::string&) {
    IconFrame f = icon_frame(img);
    std::vector<Pt> roof = {{f.X(-0.9f), f.Y(-0.05f)}, {f.X(0), f.Y(-0.85f)}, {f.X(0.9f), f.Y(-0.05f)}};
    icon_shape(
        img, f,
        [&](float x, float y) {
            // The roof and the walls overlap, so their union has no seam.
            float house = std::min(sd_polygon(x, y, roof) - f.k * 0.08f,
                                   sd_round_box(x, y, f.X(0), f.Y(0.35f), f.k * 0.62f, f.k * 0.5f, f.k * 0.1f));
            float door = sd_round_box(x, y, f.X(0), f.Y(0.55f), f.k * 0.18f, f.k * 0.32f, f.k * 0.08f);
            // Cuts the door out of the finished house. The door reaches down to 0.87 and the walls
            // only to 0.85, so the opening goes through the floor and leaves no sliver below.
            return std::max(house, -door);
        },
        icon_white(f));
}

void icon_store(Image& img, const std::string&) {
    IconFrame f = icon_frame(img);
    std::vector<Pt> bag = {
        {f.X(-0.72f), f.Y(-0.3f)}, {f.X(0.72f), f.Y(-0.3f)}, {f.X(0.85f), f.Y(0.88f)}, {f.X(-0.85f), f.Y(0.88f)}};
    // The upper half of an ellipse whose two ends lie on the bag's top edge at -0.3, so the handle
    // grows out of the bag and shares its outline.
    auto handle = arc_points(f.X(0), f.Y(-0.3f), f.k * 0.36f, f.k * 0.5f, 180, 360, 16);
    icon_shape(
        img, f,
        [&](float x, float y) {
            return std::min(sd_polygon(x, y, bag) - f.k * 0.08f, sd_polyline(x, y, handle) - f.k * 0.1f);
        },
        Paint::vertical(f.Y(-0.5f), rgb(0xffc46b), f.Y(0.9f), rgb(0xff7a1a)));
    // Painted after the outlined shape, so the star stays a plain white mark on the bag.
    auto star = star_points(f.X(0), f.Y(0.32f), f.k * 0.34f, f.k * 0.15f, 5);
    fill_polygon(img, star, Paint::solid(white()), f.k * 0.03f);
}

void icon_trophy(Image& img, const std::string&) {
    IconFrame f = icon_frame(img);
    // Both ends of the gradient have the same y, so the colour changes only from left to right,
    // with the bright band at 35% as a shine on the metal.
    Paint gold = Paint::linear(f.X(-0.8f), 0, rgb(0xffd84a), f.X(0.8f), 0, rgb(0xe89a12)).stop(0.35f, rgb(0xfff1a8));
    icon_shape(
        img, f,
        [&](float x, float y) {
            // The second term is positive above -0.72, so the maximum slices the ellipse flat
            // there and forms the cup's rim. The ellipse's lower end, at 0.33, reaches into the
            // stem, which starts at 0.28.
            float cup = std::max(sd_ellipse(x, y, f.X(0), f.Y(-0.62f), f.k * 0.62f, f.k * 0.95f), f.Y(-0.72f) - y);
            // The absolute value of a circle's distance, less 0.08, is a ring 0.16 thick. The ring
            // centres lie on the sides of the cup, so the inner halves merge into it and only the
            // outer halves read as handles.
            float handles = std::min(std::abs(sd_circle(x, y, f.X(-0.62f), f.Y(-0.35f), f.k * 0.24f)) - f.k * 0.08f,
                                     std::abs(sd_circle(x, y, f.X(0.62f), f.Y(-0.35f), f.k * 0.24f)) - f.k * 0.08f);
            float stem = sd_round_box(x, y, f.X(0), f.Y(0.48f), f.k * 0.12f, f.k * 0.2f, 0);
            float foot = sd_round_box(x, y, f.X(0), f.Y(0.78f), f.k * 0.5f, f.k * 0.14f, f.k * 0.06f);
            return std::min(std::min(cup, handles), std::min(stem, foot));
        },
        gold);
    auto star = star_points(f.X(0), f.Y(-0.32f), f.k * 0.26f, f.k * 0.11f, 5);
    fill_polygon(img, star, Paint::solid(white(0.9f)), f.k * 0.02f);
}

void icon_cash(Image& img, const std::string&) {
    IconFrame f = icon_frame(img);
    // Two banknotes, the back one turned a little.
    float a = -14 * kPi / 180;
    // Rather than turning the note, this turns the pixel the opposite way into the note's own
    // axes, where the note is an upright box. A rotation keeps lengths, so the result is still a
    // true distance and the outline stays even.
    auto note = [&](float x, float y, float du, float dv, float turn) {
        float dx = x - f.X(du), dy = y - f.Y(dv);
        float rx = dx * std::cos(turn) + dy * std::sin(turn), ry = -dx * std::sin(turn) + dy * std::cos(turn);
        return sd_round_box(rx, ry, 0, 0, f.k * 0.9f, f.k * 0.52f, f.k * 0.1f);
    };
    // The notes are two separate shapes and not a union, so the front one gets its own outline
    // across the back one. The back one has to be drawn first.
    icon_shape(
        img, f, [&](float x, float y) { return note(x, y, 0.05f, -0.2f, a); },
        Paint::vertical(f.Y(-0.8f), rgb(0x8fe08a), f.Y(0.4f), rgb(0x3a9c3e)));
    icon_shape(
        img, f, [&](float x, float y) { return note(x, y, -0.02f, 0.2f, 0); },
        Paint::vertical(f.Y(-0.3f), rgb(0xa8f09a), f.Y(0.7f), rgb(0x46b04a)));
    // The border has the front note's centre, (-0.02, 0.2): it runs from -0.78 to 0.74 across and
    // from -0.2 to 0.6 down. The disc and the text box share that centre, so moving the note means
    // moving all of them.
    stroke_round_rect(img, f.X(-0.78f), f.Y(-0.2f), f.k * 1.52f, f.k * 0.8f, f.k * 0.08f, std::max(1.0f, f.k * 0.05f),
                      Paint::solid(rgb(0x2f7a33, 160)));
    fill_circle(img, f.X(-0.02f), f.Y(0.2f), f.k * 0.27f, Paint::solid(rgb(0x2f7a33, 200)));
    TextStyle st;
    st.px = f.k * 0.5f;
    st.color = rgb(0xe8ffe0);
    st.wrap = false;
    draw_text(img, "$", f.X(-0.3f), f.Y(-0.1f), f.k * 0.56f, f.k * 0.6f, st);
}

void icon_settings(Image& img, const std::string&) {
    IconFrame f = icon_frame(img);
    icon_shape(
        img, f,
        [&](float x, float y) {
            float dx = x - f.cx, dy = y - f.cy;
            float d = sd_circle(x, y, f.cx, f.cy, f.k * 0.62f);
            // Turns the pixel into the axes of each of the eight teeth, 45 degrees apart, and
            // tests the same box each time. The box covers 0.42 to 0.94 along its axis, so it
            // starts well inside the wheel of radius 0.62 and leaves no gap.
            for (int i = 0; i < 8; ++i) {
                float a = i * kPi / 4, cs = std::cos(a), sn = std::sin(a);
                float u = dx * cs + dy * sn, v = -dx * sn + dy * cs;
                d = std::min(d, sd_round_box(u, v, f.k * 0.68f, 0, f.k * 0.26f, f.k * 0.17f, f.k * 0.06f));
            }
            // The hole is cut after the teeth are joined on, so it goes through everything. It
            // ends at 0.26, short of where the teeth begin.
            return std::max(d, -sd_circle(x, y, f.cx, f.cy, f.k * 0.26f));
        },
        icon_white(f));
}

void icon_video(Image& img, const std::string&) {
    IconFrame f = icon_frame(img);
    // With its rounding, the lens starts at 0.32, inside the camera body that ends at 0.46, so the
    // two merge into one silhouette.
    std::vector<Pt> lens = {{f.X(0.38f), f.Y(0.02f)}, {f.X(0.92f), f.Y(-0.36f)}, {f.X(0.92f), f.Y(0.4f)}};
    icon_shape(
        img, f,
        [&](float x, float y) {
            return std::min(sd_round_box(x, y, f.X(-0.2f), f.Y(0.02f), f.k * 0.66f, f.k * 0.48f, f.k * 0.16f),
                            sd_polygon(x, y, lens) - f.k * 0.06f);
        },
        icon_white(f));
    std::vector<Pt> play = {{f.X(-0.38f), f.Y(-0.22f)}, {f.X(0.02f), f.Y(0.02f)}, {f.X(-0.38f), f.Y(0.26f)}};
    fill_polygon(img, play, Paint::solid(rgb(0xff4f6e)), f.k * 0.05f);
}

void icon_star(Image& img, const std::string&) {
    IconFrame f = icon_frame(img);
    // The points are worked out once, in pixels, and captured by the distance function, which then
    // doesn't build the star again for every point it tests.
    auto star = star_points(f.cx, f.cy + f.k * 0.06f, f.k * 0.98f, f.k * 0.45f, 5);
    icon_shape(
        img, f, [&](float x, float y) { return sd_polygon(x, y, star) - f.k * 0.06f; },
        Paint::radial(f.X(-0.2f), f.Y(-0.3f), f.k * 1.2f, rgb(0xfff7c2), rgb(0xffa800)).stop(0.45f, rgb(0xffd84a)));
}

void icon_magic(Image& img, const std::string&) {
    IconFrame f = icon_frame(img);
    auto star = star_points(f.X(0.35f), f.Y(-0.38f), f.k * 0.6f, f.k * 0.27f, 5);
    icon_shape(
        img, f,
        [&](float x, float y) {
            // The wand's upper end lies about 0.27 from the star's centre, as far as the star's
            // inner corners, so with its round end it runs into the star.
            return std::min(sd_capsule(x, y, f, -0.72f, 0.78f, 0.2f, -0.15f, 0.13f),
                            sd_polygon(x, y, star) - f.k * 0.05f);
        },
        icon_white(f));
    twinkle(img, f.X(-0.55f), f.Y(-0.55f), f.k * 0.25f, white());
}

void icon_music(Image& img, const std::string&) {
    IconFrame f = icon_frame(img);
    icon_shape(
        img, f,
        [&](float x, float y) {
            float heads = std::min(sd_ellipse(x, y, f.X(-0.5f), f.Y(0.55f), f.k * 0.3f, f.k * 0.24f),
                                   sd_ellipse(x, y, f.X(0.5f), f.Y(0.4f), f.k * 0.3f, f.k * 0.24f));
            // The stems have the same half width, 0.08, and their right edges line up with those
            // of the note heads, at -0.2 and 0.8. Each ends at about the middle of its head, so
            // the round shape hides the end.
            float stems = std::min(sd_round_box(x, y, f.X(-0.28f), f.Y(-0.12f), f.k * 0.08f, f.k * 0.66f, 0),
                                   sd_round_box(x, y, f.X(0.72f), f.Y(-0.27f), f.k * 0.08f, f.k * 0.66f, 0));
            std::vector<Pt> beam = {{f.X(-0.36f), f.Y(-0.62f)},
                                    {f.X(0.8f), f.Y(-0.9f)},
                                    {f.X(0.8f), f.Y(-0.6f)},
                                    {f.X(-0.36f), f.Y(-0.32f)}};
            return std::min(std::min(heads, stems), sd_polygon(x, y, beam));
        },
        icon_white(f));
}

void icon_sound(Image& img, const std::string&) {
    IconFrame f = icon_frame(img);
    std::vector<Pt> cone = {{f.X(-0.85f), f.Y(-0.28f)}, {f.X(-0.45f), f.Y(-0.28f)}, {f.X(0.05f), f.Y(-0.72f)},
                            {f.X(0.05f), f.Y(0.72f)},   {f.X(-0.45f), f.Y(0.28f)},  {f.X(-0.85f), f.Y(0.28f)}};
    // Both waves share a centre on the cone's mouth, so they look like rings spreading from it.
    // The outer one reaches 0.93 with its thickness, still within the unit square.
    auto wave1 = arc_points(f.X(0.05f), f.Y(0), f.k * 0.42f, f.k * 0.42f, -45, 45, 10);
    auto wave2 = arc_points(f.X(0.05f), f.Y(0), f.k * 0.78f, f.k * 0.78f, -48, 48, 14);
    icon_shape(
        img, f,
        [&](float x, float y) {
            // The waves are merged first because they share one half thickness, 0.1, which is
            // taken off once for both.
            const float waves = std::min(sd_polyline(x, y, wave1), sd_polyline(x, y, wave2));
            return std::min(sd_polygon(x, y, cone) - f.k * 0.06f, waves - f.k * 0.1f);
        },
        icon_white(f));
}

// ---- counters, sliders, pop-ups ----

void badge(Image& img, const std::string&) {
    // The radius is half of the inner height, which makes the ends full half circles at any width.
    float w = W(img), h = H(img);
    float m = std::max(1.5f, h * 0.06f), r = (h - m * 2) / 2;
    fill_round_rect(img, m, m, w - m * 2, h - m * 2, r, Paint::solid(rgb(0x1a0c44, 150)));
    // Moving in by another m while taking m off the radius keeps the inner shape a pill too. With
    // h = 50, m is 3: the outer pill is 44 high with radius 22, the inner one 38 high with radius
    // 19.
    fill_round_rect(img, m * 2, m * 2, w - m * 4, h - m * 4, r - m,
                    Paint::vertical(m, rgb(0x2a165e, 200), h, rgb(0x3c2284, 200)));
    fill_round_rect(img, m * 2, h - m * 2 - (h - m * 4) * 0.35f, w - m * 4, (h - m * 4) * 0.35f, r - m,
                    Paint::solid(white(0.06f)));
    stroke_round_rect(img, m, m, w - m * 2, h - m * 2, r, std::max(1.0f, m * 0.7f), Paint::solid(white(0.35f)));
}

// A light pill with a darker groove inside it. The groove begins at 2 m, which is 0.16 h, and
// slider_fill relies on that inset.
void slider_track(Image& img, const std::string&) {
    float w = W(img), h = H(img);
    float m = std::max(1.0f, h * 0.08f), r = (h - m * 2) / 2;
    fill_round_rect(img, m, m, w - m * 2, h - m * 2, r, Paint::solid(rgb(0x2a1a55)));
    fill_round_rect(img, m * 2, m * 2, w - m * 4, h - m * 4, r - m,
                    Paint::vertical(m, rgb(0x140a30), h, rgb(0x4a3490)));
    fill_round_rect(img, m * 2, h * 0.55f, w - m * 4, h * 0.3f, r - m, Paint::solid(white(0.07f)));
}

void slider_fill(Image& img, const std::string&) {
    float w = W(img), h = H(img);
    // 0.16 h is twice the track's margin, so at equal height the fill lies exactly in the groove:
    // with h = 50 both begin 8 px in. A change to one margin needs the same change to the other.
    float m = std::max(1.0f, h * 0.16f), r = (h - m * 2) / 2;
    fill_round_rect(img, m, m, w - m * 2, h - m * 2, r, Paint::vertical(m, rgb(0x9ff07a), h - m, rgb(0x2fae4a)));
    // The gloss is half a radius shorter at each end, which keeps it off the rounded tips.
    fill_round_rect(img, m + r * 0.5f, m + (h - m * 2) * 0.12f, w - m * 2 - r, (h - m * 2) * 0.36f, r * 0.4f,
                    Paint::solid(white(0.45f)));
}

// Discs of falling size over a soft shadow. With a shorter side of 100, the dark disc has radius
// 42 and the face 36, which leaves an edge of 6.
void slider_knob(Image& img, const std::string&) {
    float w = W(img), h = H(img), s = min_side(img);
    float cx = w / 2, cy = h / 2, r = s * 0.42f, ow = std::max(1.5f, s * 0.06f);
    fill_circle(img, cx, cy + s * 0.04f, r, Paint::solid(with_alpha(ink(), 0.4f)), s * 0.06f);
    fill_circle(img, cx, cy, r, Paint::solid(ink()));
    fill_circle(img, cx, cy, r - ow, Paint::vertical(cy - r, rgb(0xffffff), cy + r, rgb(0xd8d0f5)));
    fill_circle(img, cx, cy, r * 0.35f, Paint::vertical(cy - r * 0.35f, rgb(0xc0b0ff), cy + r * 0.35f, rgb(0x7b5cf0)));
    fill_ellipse(img, cx - r * 0.2f, cy - r * 0.5f, r * 0.38f, r * 0.18f, Paint::solid(white(0.8f)));
}

void toast(Image& img, const std::string&) {
    float w = W(img), h = H(img);
    // A wide toast gets round ends, while a narrow, tall one is held to a fifth of its width, so
    // the corners don't eat into the text area: 400 x 60 gives 25.8, and 100 x 100 gives 20.
    float m = std::max(2.0f, h * 0.07f), r = std::min((h - m * 2) / 2, w * 0.2f);
    fill_round_rect(img, m, m * 1.6f, w - m * 2, h - m * 2.4f, r, Paint::solid(with_alpha(ink(), 0.4f)), m * 1.5f);
    fill_round_rect(img, m, m, w - m * 2, h - m * 2.4f, r,
                    Paint::vertical(m, rgb(0x3a2480, 235), h, rgb(0x22124f, 235)));
    stroke_round_rect(img, m, m, w - m * 2, h - m * 2.4f, r, std::max(1.0f, m * 0.6f), Paint::solid(white(0.4f)));
}

// The keyboard's focus ring: bright gold with a dark edge inside and out, to read on any
// picture behind it.
void key_ring(Image& img, const std::string&) {
    float w = W(img), h = H(img);
    // The line is held between 6 and 12 px, so the ring stays visible round small controls and
    // doesn't grow heavy round large ones. The corner radius is limited to 4 lines for the same
    // reason.
    float line = std::clamp(min_side(img) * 0.07f, 6.0f, 12.0f), r = std::min(min_side(img) * 0.3f, line * 4);
    // Half the width of the dark stroke, which is 1.5 lines wide and runs along the middle of its
    // path. This inset puts its outer edge on the picture's border instead of beyond it.
    float m = line * 0.75f;
    // Both strokes follow the same path, the wider dark one first. With a line of 8, the dark
    // stroke is 12 wide and shows 2 px on each side of the gold.
    stroke_round_rect(img, m, m, w - m * 2, h - m * 2, r, line * 1.5f, Paint::solid(with_alpha(ink(), 0.8f)));
    stroke_round_rect(img, m, m, w - m * 2, h - m * 2, r, line, Paint::solid(rgb(0xffd23a)));
}

void loading(Image& img, const std::string&) {
    float w = W(img), h = H(img), s = min_side(img);
    float cx = w / 2, cy = h / 2, R = s * 0.34f;
    for (int i = 0; i < 8; ++i) {
        // The -90 puts the first dot at the top, and the rest follow clockwise in steps of 45
        // degrees. t rises from 1/8 to 1, so dots grow from about 0.057 s to 0.105 s and from 43%
        // to full opacity. That trail gives a still picture a direction of turning.
        float a = (i * 45 - 90) * kPi / 180, t = (i + 1) / 8.0f;
        float x = cx + std::cos(a) * R, y = cy + std::sin(a) * R, r = s * (0.05f + 0.055f * t);
        fill_circle(img, x, y + s * 0.015f, r, Paint::solid(with_alpha(ink(), 0.3f * t)), 2);
        fill_circle(img, x, y, r, Paint::solid(with_alpha(mix(rgb(0xa8f0ff), white(), t), 0.35f + 0.65f * t)));
    }
}

// A part of the pointing hand at w x h (or all of it).
void tutorial_hand_part(Image& img, float w, float h) {
    // As in panel_part, w and h decide every measure, so a part matches the whole hand drawn at
    // that size.
    float s = std::min(w, h);
    float k = s * 0.44f, cx = w * 0.5f, cy = h * 0.5f + s * 0.04f;
    auto X = [&](float u) { return cx + u * k; };
    auto Y = [&](float v) { return cy + v * k; };
    float ow = std::max(1.5f, s * 0.035f);
    // Tap ripples above the fingertip.
    draw_arc(img, X(-0.16f), Y(-0.84f), k * 0.22f, 200, 340, ow * 1.2f, Paint::solid(white(0.7f)));
    // The outer ripple is wider but thinner and fainter, as if it were fading away from the
    // fingertip.
    draw_arc(img, X(-0.16f), Y(-0.84f), k * 0.36f, 210, 330, ow, Paint::solid(white(0.4f)));
    // A white glove: the index finger points up out of a fist, the thumb folds across it.
    auto fist = [&](float x, float y) {
        float finger = sd_segment(x, y, X(-0.16f), Y(-0.68f), X(-0.16f), Y(0.05f)) - k * 0.15f;
        float palm = sd_round_box(x, y, X(0.06f), Y(0.32f), k * 0.36f, k * 0.3f, k * 0.2f);
        // Starts larger than any real distance, so the first of the three folded fingers replaces
        // it.
        float folded = 1e9f;
        for (float fy : {0.06f, 0.26f, 0.46f})
            folded = std::min(folded, sd_segment(x, y, X(0.02f), Y(fy), X(0.34f), Y(fy)) - k * 0.11f);
        return std::min(std::min(finger, palm), folded);
    };
    // The thumb is kept out of the fist's union on purpose: drawn as a second shape, it gets an
    // outline of its own that shows across the palm.
    auto thumb = [&](float x, float y) { return sd_segment(x, y, X(-0.4f), Y(0.5f), X(0.02f), Y(0.3f)) - k * 0.12f; };
    Box box{X(-0.8f), Y(-0.9f), X(0.7f), Y(0.95f)};
    Paint glove = Paint::vertical(Y(-0.8f), rgb(0xffffff), Y(0.7f), rgb(0xe2dcf5));
    outlined_shape(img, box, fist, glove, ow, k * 0.06f, false);
    // The folded fingers are 0.22 thick but only 0.2 apart, so they melt into one shape. These
    // lines, midway between their centres at 0.06, 0.26 and 0.46, bring the divisions back.
    for (float fy : {0.16f, 0.36f})
        draw_line(img, X(0.24f), Y(fy), X(0.4f), Y(fy), ow * 0.7f, Paint::solid(rgb(0xb7aee0)));
    outlined_shape(img, box, thumb, glove, ow, 0, false);
    // The cuff comes after fist and thumb, because its outlined top edge covers the lower end of
    // the palm.
    float cuff_y = Y(0.64f);
    fill_round_rect(img, X(-0.3f) - ow, cuff_y - ow, k * 0.74f + ow * 2, k * 0.26f + ow * 2, k * 0.08f,
                    Paint::solid(ink()));
    fill_round_rect(img, X(-0.3f), cuff_y, k * 0.74f, k * 0.26f, k * 0.06f,
                    Paint::vertical(cuff_y, rgb(0x8f6bff), cuff_y + k * 0.26f, rgb(0x5b34c4)));
    fill_ellipse(img, X(-0.2f), Y(-0.46f), k * 0.04f, k * 0.14f, Paint::solid(white(0.9f)));
}

void tutorial_hand(Image& img, const std::string&) { tutorial_hand_part(img, W(img), H(img)); }

// ---- the logo ----

// The image at half its size, each pixel the mean of four (colours weighed by their alpha).
Image half_size(const Image& src) {
    // The division drops the last row or column of an odd size: 101 becomes 50. Row y * 2 + 1 then
    // always exists in the source.
    Image out = make_image(src.w / 2, src.h / 2);
    for (int y = 0; y < out.h; ++y) {
        const uint8_t* a = src.row(y * 2);
        const uint8_t* b = src.row(y * 2 + 1);
        uint8_t* d = out.row(y);
        // a and b walk two neighbouring source rows, two pixels of 4 bytes per step, while d moves
        // on by one pixel.
        for (int x = 0; x < out.w; ++x, a += 8, b += 8, d += 4) {
            const int alpha = a[3] + a[7] + b[3] + b[7];
            // Four clear pixels have no colour to average, and going on would divide by zero. The
            // pixel keeps what make_image put there.
            if (alpha == 0) continue;
            // Weighing by alpha stops clear pixels from darkening the edges: one opaque pixel with
            // red 255 beside three clear black ones stays at 255, where a plain mean would give
            // 63.
            for (int c = 0; c < 3; ++c)
                d[c] = static_cast<uint8_t>((a[c] * a[3] + a[c + 4] * a[7] + b[c] * b[3] + b[c + 4] * b[7]) / alpha);
            // Adding 2 rounds to the nearest value. Four opaque pixels give (1020 + 2) / 4 = 255,
            // so the result always fits a byte.
            d[3] = static_cast<uint8_t>((alpha + 2) / 4);
        }
    }
    return out;
}

// Draws the letters onto a layer of their own first, then derives the shadow and the white rim
// from that layer, and stacks shadow, rim and letters in the picture in that order.
void title(Image& img, const std::string&) {
    float w = W(img), h = H(img);
    const char* lines[2] = {"Toon", "Merge"};
    const Color colours[9] = {rgb(0xFFD84A), rgb(0xFF8A3D), rgb(0xFF5F8F), rgb(0x4FC3FF), rgb(0x6FE08A),
                              rgb(0xB98AFF), rgb(0xFFD84A), rgb(0xFF5F8F), rgb(0x4FC3FF)};
    // Wide pictures, such as 1000 x 200, put both words on one line; 600 x 200 falls below the
    // limit of 3.2 and gets two.
    bool one_line = w > h * 3.2f;
    float line_px[2];
    if (one_line) {
        float px = h * 0.78f;
        float tw = text_width("Toon Merge", px);
        // Scales down only, until the words take at most 86% of the width. The inner maximum
        // guards against dividing by a zero width.
        px *= std::min(1.0f, w * 0.86f / std::max(tw, 1.0f));
        line_px[0] = line_px[1] = px;
    } else {
        for (int i = 0; i < 2; ++i) {
            float px = h * (i == 0 ? 0.4f : 0.46f);
            // text_width measures the word without the gap draw_word adds after each letter, so
            // the 8% makes room for it.
            float tw = text_width(lines[i], px) * 1.08f;
            line_px[i] = px * std::min(1.0f, w * 0.86f / std::max(tw, 1.0f));
        }
    }
    // Counts on across both words, since draw_word captures it by reference. "Merge" therefore
    // starts with the fifth colour, and the up and down pattern carries on, so the words must be
    // drawn in reading order.
    int letter = 0;
    Image layer = make_image(img.w, img.h);
    auto draw_word = [&](const std::string& word, float px, float centre_y, float start_x) {
        float spacing = px * 0.02f;
        float x = start_x;
        for (size_t i = 0; i < word.size(); ++i) {
            std::string ch(1, word[i]);
            float adv = text_width(ch, px);
            // Each letter gets a square picture half as large again as its text size, with room
            // for the outline and the drop of the baseline. It is placed by its centre, so it
            // turns about its own middle.
            float box = px * 1.5f;
            Image glyph_img = make_image(static_cast<int>(box), static_cast<int>(box));
            TextStyle st;
            st.px = px;
            st.wrap = false;
            // Without this, the text could be made smaller to fit the box, and the letters would
            // no longer match the widths measured at px.
            st.shrink = false;
            Color c = colours[letter % 9];
            st.gradient = true;
            st.color = lighten(c, 0.55f);
            st.color_bottom = darken(c, 0.08f);
            st.outline = px * 0.1f;
            st.outline_color = ink();
            draw_text(glyph_img, ch, 0, 0, box, box, st);
            Placement at;
            // Even letters move up and lean one way, odd ones move down and lean the other. At 100
            // px the shift is 4.5 px each way.
            float bob = (letter % 2 == 0 ? -1.0f : 1.0f) * px * 0.045f;
            at.cx = x + adv / 2;
            at.cy = centre_y + bob;
            at.w = at.h = box;
            at.rotation_deg = (letter % 2 == 0 ? 6.0f : -5.0f);
            draw_image(layer, glyph_img, at);
            x += adv + spacing;
            ++letter;
        }
    };
    // Adds up the same advances and gaps that draw_word steps through. If the two differ, the
    // words drift off centre.
    auto word_width = [&](const std::string& word, float px) {
        float total = 0;
        for (char c : word) total += text_width(std::string(1, c), px) + px * 0.02f;
        return total;
    };
    if (one_line) {
        float px = line_px[0];
        float total = word_width("Toon", px) + px * 0.3f + word_width("Merge", px);
        // Centres the pair as a whole, with 0.3 px between the words. The second word's start
        // repeats the first two terms of total.
        float x = (w - total) / 2;
        draw_word("Toon", px, h * 0.5f, x);
        draw_word("Merge", px, h * 0.5f, x + word_width("Toon", px) + px * 0.3f);
    } else {
        draw_word("Toon", line_px[0], h * 0.3f, (w - word_width("Toon", line_px[0])) / 2);
        draw_word("Merge", line_px[1], h * 0.7f, (w - word_width("Merge", line_px[1])) / 2);
    }
    // A thick outer rim in white and a soft shadow make the word read on any background.
    float rim = std::max(2.0f, std::min(line_px[0], line_px[1]) * 0.07f);
    // The shadow is soft enough to be worked out at half the size and drawn back up.
    Image shadow = shadow_of(half_size(layer), with_alpha(ink(), 0.55f), static_cast<int>(rim));
    // The shadow was made at half size, so it is drawn at twice its own width and height about the
    // picture's centre. The downward offset is cut to whole pixels: a rim of 5.5 gives 8.
    Placement under;
    under.cx = w / 2;
    under.cy = h / 2 + static_cast<float>(static_cast<int>(rim * 1.5f));
    under.w = static_cast<float>(shadow.w * 2);
    under.h = static_cast<float>(shadow.h * 2);
    draw_image(img, shadow, under);
    // The shadow thins out towards the bottom edge of the picture rather than ending in a line.
    const int fade = std::max(1, static_cast<int>(rim * 3));
    // Runs before the rim and the letters are added, so only what is already in the picture fades.
    // The lower bound of 0 covers pictures shorter than the fade.
    for (int y = std::max(0, img.h - fade); y < img.h; ++y) {
        // A factor out of 256 that falls towards the bottom without reaching 0. With a fade of 15
        // it goes from 240 in the first row to 16 in the last.
        const int keep = (img.h - y) * 256 / (fade + 1);
        uint8_t* row = img.row(y);
        for (int x = 0; x < img.w; ++x) row[x * 4 + 3] = static_cast<uint8_t>(row[x * 4 + 3] * keep >> 8);
    }
    Image halo = shadow_of(layer, white(), static_cast<int>(rim));
    // Multiplying the alpha by 4 turns the soft blur into a nearly hard rim: 64 and above become
    // fully opaque, while 10 becomes 40 and still smooths the edge. The limit of 255 stops the
    // byte from wrapping round.
    for (size_t i = 3; i < halo.rgba.size(); i += 4)
        halo.rgba[i] = static_cast<uint8_t>(std::min(255, halo.rgba[i] * 4));
    // The shift uses the same whole number of pixels as the call that made the halo; the two must
    // agree for the rim to sit evenly round the letters.
    blit(img, halo, -static_cast<int>(rim), -static_cast<int>(rim));
    blit(img, layer, 0, 0);
    // Twinkles on the corners of the word.
    float s = min_side(img);
    twinkle(img, w * 0.14f, h * 0.14f, s * 0.08f, white());
    twinkle(img, w * 0.87f, h * 0.52f, s * 0.06f, rgb(0xfff6c8));
}

}  // namespace

// The names are the keys of the recipes, so renaming one changes what has to be asked for. The
// panel and the tutorial hand also pass a function that takes a width and height. Their
// whole-picture versions call that same function, so part and whole can't drift apart.
void add_ui_recipes(std::vector<NamedRecipe>& out) {
    out.push_back({"ui/panel", panel, panel_part});
    out.push_back({"ui/panel_header", panel_header});
    out.push_back({"ui/dim", dim});
    const std::pair<const char*, uint32_t> buttons[] = {
        {"green", 0x5ad34a}, {"blue", 0x3fa9f5}, {"orange", 0xffa41b}, {"red", 0xff4f5e}, {"grey", 0xa7a9be}};
    // One function serves all five buttons. The colour is captured by value, because the recipe
    // outlives this loop.
    for (const auto& [name, hex] : buttons) {
        Color c = rgb(hex);
        out.push_back({std::string("ui/button/") + name, [c](Image& img, const std::string&) { button(img, c); }});
    }
    out.push_back({"ui/round_button", round_button});
    out.push_back({"ui/icon/undo", icon_undo});
    out.push_back({"ui/icon/magic", icon_magic});
    out.push_back({"ui/icon/home", icon_home});
    out.push_back({"ui/icon/store", icon_store});
    out.push_back({"ui/icon/trophy", icon_trophy});
    out.push_back({"ui/icon/cash", icon_cash});
    out.push_back({"ui/icon/settings", icon_settings});
    out.push_back({"ui/icon/plus", icon_plus});
    out.push_back({"ui/icon/minus", icon_minus});
    out.push_back({"ui/icon/close", icon_close});
    out.push_back({"ui/icon/video", icon_video});
    out.push_back({"ui/icon/star", icon_star});
    out.push_back({"ui/icon/music", icon_music});
    out.push_back({"ui/icon/sound", icon_sound});
    out.push_back({"ui/badge", badge});
    out.push_back({"ui/slider/track", slider_track});
    out.push_back({"ui/slider/fill", slider_fill});
    out.push_back({"ui/slider/knob", slider_knob});
    out.push_back({"ui/title", title});
    out.push_back({"ui/loading", loading});
    out.push_back({"ui/tutorial", tutorial_hand, tutorial_hand_part});
    out.push_back({"ui/toast", toast});
    out.push_back({"ui/key_ring", key_ring});
}

}  // namespace content::art
