// Full-screen backgrounds of the menu and splash, the menu ornament and the placeholder
// advertisements (for an imaginary fruit soda and an imaginary game).
#include <algorithm>
#include <cstring>
#include <vector>

#include "content/art.h"
#include "content/art_draw.h"
#include "render/text.h"

namespace content::art {

namespace {

float W(const Image& img) { return static_cast<float>(img.w); }
float H(const Image& img) { return static_cast<float>(img.h); }

// Every pixel img holds (all of a part too).
void fill_all(Image& img, const Paint& paint) {
    const float x0 = static_cast<float>(img.origin_x), y0 = static_cast<float>(img.origin_y);
    fill_sdf(
        img, {x0, y0, x0 + W(img), y0 + H(img)}, [](float, float) { return -1e6f; }, paint);
}

// The sky behind the splash and the menu, in one pass over the pixels: a vertical
// gradient, light rays turning around (cx, cy) that fade out towards ray_reach, and a
// round glow there fading from glow_inner to glow_outer at its rim. The same picture as the
// three drawn one over the other, for a fraction of the time: it is most of the first frame
// the game shows.
struct Sky {
    // Sampled once for each row, so a change of colour across the row would be lost.
    Paint gradient;  // vertical
    float cx = 0, cy = 0;
    // A divisor, so it must not be zero. Rays and the gaps between them are equally wide.
    int rays = 12;
    Color ray;
    // The distance in pixels at which the rays have faded to nothing; also a divisor.
    float ray_reach = 1;
    // Zero leaves the glow out.
    float glow_radius = 0;
    Color glow_inner, glow_outer;
};

// Where a side of a ray crosses a row of pixels.
struct RaySide {
    float x;      // from the centre, across
    float slope;  // distance from the side per pixel along the row
};

// The sky over a picture whole_w pixels wide, of which img holds all or a part (see
// Image::origin_x).
void sky(Image& img, const Sky& k, int whole_w) {
    const float sector = 2 * kPi / static_cast<float>(k.rays);
    // Ray i is centred on the angle (i + 1/2) sector and a quarter sector wide either way;
    // angles count clockwise on screen from the right.
    std::vector<float> side_angles;
    for (int i = 0; i < k.rays; ++i) {
        const float centre = (static_cast<float>(i) + 0.5f) * sector;
        side_angles.push_back(centre - sector * 0.25f);
        side_angles.push_back(centre + sector * 0.25f);
    }
    auto in_ray = [&](float angle) {
        const float turns = (angle + 4 * kPi) / sector;
        return std::abs(turns - std::floor(turns) - 0.5f) < 0.25f;
    };
    const float gi[4] = {static_cast<float>(k.glow_inner.r), static_cast<float>(k.glow_inner.g),
                         static_cast<float>(k.glow_inner.b), static_cast<float>(k.glow_inner.a)};
    const float go[4] = {static_cast<float>(k.glow_outer.r), static_cast<float>(k.glow_outer.g),
                         static_cast<float>(k.glow_outer.b), static_cast<float>(k.glow_outer.a)};
    const float ray_alpha = k.ray.a / 255.0f, glow_edge = k.glow_radius + 1;
    const float per_reach = 1 / k.ray_reach, per_glow = k.glow_radius > 0 ? 1 / k.glow_radius : 0;
    // With an even number of rays around the middle of an even width, the right half is the
    // left half seen in a mirror: of the columns img holds, those of the left half that
    // they show are worked out.
    const bool mirrored = whole_w % 2 == 0 && k.rays % 2 == 0 && k.cx == static_cast<float>(whole_w / 2);
    const int half = whole_w / 2, first = img.origin_x, last = img.origin_x + img.w;  // columns held
    auto shown_column = [&](int x) { return mirrored && x >= half ? whole_w - 1 - x : x; };
    int from = first, to = last;  // the columns worked out
    if (mirrored) {
        const bool left = first<half, right = last> half;
        from = std::min(left ? first : half, right ? whole_w - last : half);
        to = std::max(left ? std::min(last, half) : 0, right ? whole_w - std::max(first, half) : 0);
    }
    // Each row is worked out alone: while the picture is drawn by helpers (a large one), its
    // rows are shared out to them.
    render::rows_side_by_side(0, img.h, 1, static_cast<long long>(img.w) * img.h, [&](int ya, int yb) {
        std::vector<RaySide> sides;
        std::vector<uint8_t> worked(static_cast<size_t>(std::max(to - from, 0)) * 4);
        for (int y = ya; y < yb; ++y) {
            const float fy = static_cast<float>(img.origin_y + y) + 0.5f;
            float dy = fy - k.cy;
            if (std::abs(dy) < 1e-3f) dy = 1e-3f;
            // The sides that reach this row, left to right, and whether the stretch left of the
            // first one is in a ray.
            sides.clear();
            for (float angle : side_angles) {
                const float c = std::cos(angle), s = std::sin(angle);
                if (s * dy <= 0) continue;
                sides.push_back({dy * c / s, std::abs(s)});
            }
            std::sort(sides.begin(), sides.end(), [](const RaySide& a, const RaySide& b) { return a.x < b.x; });
            bool inside = in_ray(dy > 0 ? kPi - 1e-4f : -kPi + 1e-4f);
            size_t next = 0;  // the first side right of the pixel
            const Color top = k.gradient.at(0.5f, fy);
            uint8_t* p = worked.data();
            for (int x = from; x < to; ++x, p += 4) {
                const float dx = x + 0.5f - k.cx;
                while (next < sides.size() && sides[next].x <= dx) {
                    ++next;
                    inside = !inside;
                }
                // The distance to the nearer side, soft over two pixels.
                float edge = 1e9f;
                if (next > 0) edge = (dx - sides[next - 1].x) * sides[next - 1].slope;
                if (next < sides.size()) edge = std::min(edge, (sides[next].x - dx) * sides[next].slope);
                const float cover = std::clamp(0.5f + (inside ? edge : -edge) * 0.5f, 0.0f, 1.0f);
                const float dist = std::sqrt(dx * dx + dy * dy);
                float r = top.r, g = top.g, b = top.b;
                if (cover > 0) {
                    const float alpha = ray_alpha * std::max(0.0f, 1 - dist * per_reach) * cover;
                    r += (k.ray.r - r) * alpha;
                    g += (k.ray.g - g) * alpha;
                    b += (k.ray.b - b) * alpha;
                }
                if (k.glow_radius > 0 && dist < glow_edge) {
                    const float t = std::min(dist * per_glow, 1.0f);
                    const float alpha =
                        (gi[3] + (go[3] - gi[3]) * t) / 255.0f * std::clamp(0.5f - (dist - k.glow_radius), 0.0f, 1.0f);
                    r += (gi[0] + (go[0] - gi[0]) * t - r) * alpha;
                    g += (gi[1] + (go[1] - gi[1]) * t - g) * alpha;
                    b += (gi[2] + (go[2] - gi[2]) * t - b) * alpha;
                }
                p[0] = static_cast<uint8_t>(r + 0.5f);
                p[1] = static_cast<uint8_t>(g + 0.5f);
                p[2] = static_cast<uint8_t>(b + 0.5f);
                p[3] = 255;
            }
            uint8_t* row = img.row(y);
            for (int x = first; x < last; ++x)
                std::memcpy(row + static_cast<size_t>(x - first) * 4,
                            worked.data() + static_cast<size_t>(shown_column(x) - from) * 4, 4);
        }
    });
}

// The sky's gradient alone, a row at a time: what stands for the sky until it is drawn.
void plain_sky(Image& img, const Paint& gradient) {
    for (int y = 0; y < img.h; ++y) {
        const Color c = gradient.at(0.5f, y + 0.5f);
        const uint8_t px[4] = {c.r, c.g, c.b, 255};
        uint32_t word;
        std::memcpy(&word, px, 4);
        uint32_t* p = reinterpret_cast<uint32_t*>(img.row(y));
        std::fill(p, p + img.w, word);
    }
}

void cloud(Image& img, float cx, float cy, float r, Color color) {
    const float blobs[][3] = {{-1.1f, 0.25f, 0.55f},
                              {-0.45f, -0.15f, 0.75f},
                              {0.35f, -0.3f, 0.85f},
                              {1.1f, 0.15f, 0.6f},
                              {0.0f, 0.35f, 0.6f}};
    fill_distance(
        img, {cx - r * 1.8f, cy - r * 1.2f, cx + r * 1.8f, cy + r},
        [&](float x, float y) {
            float d = 1e9f;
            for (const auto& b : blobs) d = std::min(d, sd_circle(x, y, cx + b[0] * r, cy + b[1] * r, b[2] * r));
            return std::max(d, y - (cy + r * 0.55f));
        },
        Paint::vertical(cy - r, color, cy + r * 0.6f, mix(color, rgb(0xd8c8ff), 0.5f)));
}

// Over a picture of w x h (img holds all or a part of it).
void confetti(Image& img, float w, float h, uint32_t seed, int count) {
    float s = std::min(w, h);
    const Color colours[] = {rgb(0xFFD84A), rgb(0xFF5F8F), rgb(0x4FC3FF), rgb(0x6FE08A), rgb(0xB98AFF), white()};
    Dice dice{seed};
    for (int i = 0; i < count; ++i) {
        float x = dice.range(0, w), y = dice.range(0, h), size = dice.range(0.012f, 0.026f) * s;
        Color c = with_alpha(colours[i % 6], dice.range(0.5f, 0.9f));
        if (i % 3 == 0) fill_circle(img, x, y, size * 0.6f, Paint::solid(c));
        else fill_rotated_ellipse(img, x, y, size, size * 0.4f, dice.range(0, 180), Paint::solid(c));
    }
}

Paint menu_sky(float h) { return Paint::vertical(0, rgb(0x5b3fd6), h, rgb(0xff8fc8)).stop(0.5f, rgb(0x9a63f0)); }

// A part of the menu's sky at w x h (or all of it).
void bg_menu_part(Image& img, float w, float h) {
    float s = std::min(w, h);
    Sky k;
    k.gradient = menu_sky(h);
    k.cx = w / 2, k.cy = h * 0.3f, k.rays = 14, k.ray = white(0.12f), k.ray_reach = std::max(w, h) * 0.9f;
    k.glow_radius = s * 0.6f, k.glow_inner = white(0.35f), k.glow_outer = white(0);
    sky(img, k, static_cast<int>(w));
    Dice dice{21};
    for (int i = 0; i < 12; ++i) {
        float x = dice.range(0, w), y = dice.range(0, h), r = dice.range(0.03f, 0.1f) * s;
        fill_circle(img, x, y, r, Paint::radial(x, y, r, white(0.14f), white(0.02f)), 2);
    }
    confetti(img, w, h, 5, 40);
    // A bank of clouds along the bottom.
    float bank = h - s * 0.1f;
    fill_round_rect(img, -s, bank, w + s * 2, h - bank + s, 0, Paint::vertical(bank, rgb(0xfff8ff), h, rgb(0xe8dcff)));
    cloud(img, w * 0.15f, bank - s * 0.02f, s * 0.2f, rgb(0xffffff, 235));
    cloud(img, w * 0.8f, bank + s * 0.01f, s * 0.24f, rgb(0xffffff, 235));
    cloud(img, w * 0.5f, bank + s * 0.08f, s * 0.26f, rgb(0xffffff, 250));
}

void bg_menu(Image& img, const std::string& clip) {
    if (clip == "Plain") return plain_sky(img, menu_sky(H(img)));
    bg_menu_part(img, W(img), H(img));
}

Paint splash_sky(float h) { return Paint::vertical(0, rgb(0xffb347), h, rgb(0xff4f8a)).stop(0.55f, rgb(0xff7a6b)); }

// A part of the splash's sky at w x h (or all of it).
void bg_splash_part(Image& img, float w, float h) {
    float s = std::min(w, h);
    Sky k;
    k.gradient = splash_sky(h);
    k.cx = w / 2, k.cy = h * 0.42f, k.rays = 18, k.ray = white(0.16f), k.ray_reach = std::max(w, h) * 0.9f;
    k.glow_radius = s * 0.7f, k.glow_inner = rgb(0xfff3c0, 150), k.glow_outer = rgb(0xfff3c0, 0);
    sky(img, k, static_cast<int>(w));
    Dice dice{33};
    for (int i = 0; i < 14; ++i) {
        float x = dice.range(0, w), y = dice.range(0, h), r = dice.range(0.02f, 0.08f) * s;
        stroke_circle(img, x, y, r, std::max(1.0f, r * 0.12f), Paint::solid(white(0.35f)));
        fill_circle(img, x - r * 0.35f, y - r * 0.35f, r * 0.18f, Paint::solid(white(0.5f)));
    }
    confetti(img, w, h, 9, 30);
}

void bg_splash(Image& img, const std::string& clip) {
    if (clip == "Plain") return plain_sky(img, splash_sky(H(img)));
    bg_splash_part(img, W(img), H(img));
}

void ornament(Image& img, const std::string&) {
    float w = W(img), h = H(img), s = min_side(img);
    float cx = w / 2, cy = h / 2, R = s * 0.46f, ow = std::max(1.2f, s * 0.035f);
    // A flower of six petals around a smiling-sun centre: the same from every turn.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 6; ++i) {
            float a = i * 60.0f;
            float rad = a * kPi / 180;
            float px = cx + std::cos(rad) * R * 0.52f, py = cy + std::sin(rad) * R * 0.52f;
            if (pass == 0) fill_rotated_ellipse(img, px, py, R * 0.46f + ow, R * 0.3f + ow, a, Paint::solid(ink()));
            else
                fill_rotated_ellipse(img, px, py, R * 0.46f, R * 0.3f, a,
                                     Paint::radial(cx, cy, R, rgb(0xffffff), rgb(0xff7ab0)).stop(0.45f, rgb(0xffc2dc)));
        }
    }
    fill_circle(img, cx, cy, R * 0.34f + ow, Paint::solid(ink()));
    fill_circle(img, cx, cy, R * 0.34f,
                Paint::radial(cx - R * 0.1f, cy - R * 0.1f, R * 0.4f, rgb(0xfff3a0), rgb(0xffb300)));
    fill_circle(img, cx - R * 0.1f, cy - R * 0.12f, R * 0.08f, Paint::solid(white(0.8f)));
}

// ---- advertisements ----

// The small "Ad" mark every advertisement carries.
void ad_mark(Image& img, float x, float y, float size) {
    fill_round_rect(img, x, y, size * 1.5f, size, size * 0.2f, Paint::solid(rgb(0xffd84a)));
    stroke_round_rect(img, x, y, size * 1.5f, size, size * 0.2f, std::max(1.0f, size * 0.06f),
                      Paint::solid(rgb(0x5a4200)));
    TextStyle st;
    st.px = size * 0.62f;
    st.color = rgb(0x3a2a00);
    st.wrap = false;
    draw_text(img, "Ad", x, y, size * 1.5f, size, st);
}

void soda_can(Image& img, float cx, float cy, float h) {
    float w = h * 0.56f, ow = std::max(1.5f, h * 0.025f);
    float x = cx - w / 2, y = cy - h / 2;
    ground_shadow(img, cx, cy + h * 0.5f, w * 0.75f, h * 0.06f, 0.35f);
    fill_round_rect(img, x - ow, y - ow, w + ow * 2, h + ow * 2, w * 0.18f, Paint::solid(ink()));
    fill_round_rect(img, x, y, w, h, w * 0.16f,
                    Paint::linear(x, 0, rgb(0xc2185b), x + w, 0, rgb(0x8e0f43))
                        .stop(0.3f, rgb(0xff5f8f))
                        .stop(0.55f, rgb(0xe83a6e)));
    // Silver rims and a big juicy orange slice on the label.
    fill_round_rect(img, x, y, w, h * 0.09f, w * 0.14f,
                    Paint::linear(x, 0, rgb(0x9aa0b8), x + w, 0, rgb(0x6a7088)).stop(0.35f, rgb(0xf0f2ff)));
    fill_round_rect(img, x, y + h * 0.92f, w, h * 0.08f, w * 0.14f,
                    Paint::linear(x, 0, rgb(0x9aa0b8), x + w, 0, rgb(0x6a7088)).stop(0.35f, rgb(0xf0f2ff)));
    float ox = cx, oy = cy + h * 0.12f, r = w * 0.36f;
    fill_circle(img, ox, oy, r + ow, Paint::solid(ink()));
    fill_circle(img, ox, oy, r, Paint::solid(rgb(0xffa41b)));
    fill_circle(img, ox, oy, r * 0.85f, Paint::solid(rgb(0xfff1c8)));
    for (int i = 0; i < 8; ++i) {
        float a = i * 45.0f * kPi / 180, b = (i * 45.0f + 45) * kPi / 180;
        std::vector<Pt> seg = {{ox, oy},
                               {ox + std::cos(a) * r * 0.76f, oy + std::sin(a) * r * 0.76f},
                               {ox + std::cos(b) * r * 0.76f, oy + std::sin(b) * r * 0.76f}};
        fill_polygon(img, seg, Paint::solid(rgb(0xffb84d)), -r * 0.05f);
    }
    fill_round_rect(img, x + w * 0.12f, y + h * 0.12f, w * 0.14f, h * 0.72f, w * 0.07f, Paint::solid(white(0.35f)));
    TextStyle st;
    st.px = w * 0.22f;
    st.color = white();
    st.outline = std::max(1.0f, w * 0.025f);
    st.outline_color = rgb(0x6e0a30);
    st.wrap = false;
    draw_text(img, "FIZZ", x, y + h * 0.14f, w, h * 0.2f, st);
}

// Over a picture of w x h (img holds all or a part of it).
void bubbles(Image& img, float w, float h, uint32_t seed, int count, float max_r) {
    Dice dice{seed};
    for (int i = 0; i < count; ++i) {
        float x = dice.range(0, w), y = dice.range(0, h), r = dice.range(0.25f, 1.0f) * max_r;
        stroke_circle(img, x, y, r, std::max(1.0f, r * 0.14f), Paint::solid(white(0.45f)));
        fill_circle(img, x - r * 0.35f, y - r * 0.35f, r * 0.22f, Paint::solid(white(0.6f)));
    }
}

void ad_button(Image& img, float x, float y, float w, float h, const std::string& caption) {
    glossy_slab(img, x, y, w, h, h * 0.35f, rgb(0x5ad34a));
    // The shorter text box lifts the caption onto the face, above the lip. For a wide button 100
    // high, the text is centred at 44 and the face at 45.5.
    label(img, caption, x, y, w, h * 0.88f, h * 0.42f, rgb(0x1f5a1a));
}

void headline(Image& img, const std::string& text, float x, float y, float w, float h, float px, Color top,
              Color bottom) {
    TextStyle st;
    st.px = px;
    st.gradient = true;
    st.color = top;
    st.color_bottom = bottom;
    st.outline = px * 0.1f;
    st.outline_color = ink();
    st.shadow = px * 0.07f;
    st.shadow_color = with_alpha(ink(), 0.5f);
    draw_text(img, text, x, y, w, h, st);
}

void plain_text(Image& img, const std::string& text, float x, float y, float w, float h, float px, Color colour) {
    TextStyle st;
    st.px = px;
    st.color = colour;
    draw_text(img, text, x, y, w, h, st);
}

// A part of the advertisement at w x h (or all of it).
void ad_interstitial_part(Image& img, float w, float h) {
    float s = std::min(w, h);
    Sky k;
    k.gradient = Paint::vertical(0, rgb(0x2ec4d6), h, rgb(0x1a5fd0)).stop(0.6f, rgb(0x2a8ee0));
    k.cx = w / 2, k.cy = h * 0.45f, k.rays = 16, k.ray = white(0.12f), k.ray_reach = std::max(w, h) * 0.9f;
    sky(img, k, static_cast<int>(w));
    bubbles(img, w, h, 4, 26, s * 0.05f);
    headline(img, "FIZZY FRUIT", w * 0.05f, h * 0.08f, w * 0.9f, h * 0.12f, s * 0.15f, rgb(0xfff6c8), rgb(0xffb13d));
    plain_text(img, "The soda that pops with real fruit!", w * 0.1f, h * 0.2f, w * 0.8f, h * 0.07f, s * 0.06f, white());
    soda_can(img, w * 0.5f, h * 0.48f, std::min(h * 0.34f, w * 0.9f));
    // Fruit slices flying about the can.
    for (int i = 0; i < 3; ++i) {
        float fx = w * (i == 0 ? 0.18f : i == 1 ? 0.82f : 0.78f), fy = h * (i == 0 ? 0.4f : i == 1 ? 0.36f : 0.6f);
        float r = s * 0.07f;
        fill_circle(img, fx, fy, r * 1.1f, Paint::solid(ink()));
        fill_circle(img, fx, fy, r, Paint::solid(i == 1 ? rgb(0x6fe08a) : rgb(0xffd84a)));
        fill_circle(img, fx, fy, r * 0.8f, Paint::solid(i == 1 ? rgb(0xd8ffd0) : rgb(0xfff6c8)));
    }
    ad_button(img, w * 0.2f, h * 0.72f, w * 0.6f, h * 0.085f, "Get it now");
    plain_text(img, "Fresh, fizzy and fun since today.", w * 0.1f, h * 0.83f, w * 0.8f, h * 0.05f, s * 0.04f,
               white(0.85f));
    ad_mark(img, s * 0.04f, s * 0.04f, s * 0.07f);
}

void ad_interstitial(Image& img, const std::string&) { ad_interstitial_part(img, W(img), H(img)); }

void ad_rewarded(Image& img, const std::string&) {
    float w = W(img), h = H(img), s = min_side(img);
    fill_all(img, Paint::vertical(0, rgb(0x2a1b66), h, rgb(0xff7a6b)).stop(0.55f, rgb(0x9a4fc0)));
    Dice dice{12};
    for (int i = 0; i < 40; ++i) {
        // One throw a line: the order of a call's arguments is the compiler's choice.
        float r = dice.range(0.008f, 0.02f) * s, y = dice.range(0, h * 0.5f), x = dice.range(0, w);
        twinkle(img, x, y, r, white(0.8f));
    }
    // A castle on a hill for the imaginary game "Castle Cats".
    fill_circle(img, w * 0.5f, h * 1.25f, h * 0.55f, Paint::vertical(h * 0.7f, rgb(0x6fe08a), h, rgb(0x2f8a4a)));
    float cx = w * 0.5f, base = h * 0.72f, tw = s * 0.16f;
    for (int i = -1; i <= 1; ++i) {
        float tx = cx + i * tw * 1.5f, th = i == 0 ? s * 0.55f : s * 0.38f;
        fill_round_rect(img, tx - tw / 2 - 2, base - th - 2, tw + 4, th + 4, 3, Paint::solid(ink()));
        fill_round_rect(img, tx - tw / 2, base - th, tw, th, 2,
                        Paint::vertical(base - th, rgb(0xf2e6ff), base, rgb(0xb8a6e0)));
        std::vector<Pt> roof = {{tx - tw * 0.7f, base - th}, {tx, base - th - tw * 1.1f}, {tx + tw * 0.7f, base - th}};
        fill_polygon(img, roof, Paint::solid(ink()), 2);
        fill_polygon(img, roof, Paint::vertical(base - th - tw, rgb(0xff8fb1), base - th, rgb(0xe83a6e)));
        fill_round_rect(img, tx - tw * 0.15f, base - th * 0.7f, tw * 0.3f, tw * 0.4f, tw * 0.15f,
                        Paint::solid(rgb(0xffd84a)));
    }
    // A cat peeking from the gate.
    float catx = cx, caty = base - s * 0.1f, r = s * 0.1f;
    for (float side : {-1.0f, 1.0f}) {
        std::vector<Pt> ear = {{catx + side * r * 0.3f, caty - r * 0.7f},
                               {catx + side * r * 0.75f, caty - r * 1.2f},
                               {catx + side * r * 0.85f, caty - r * 0.35f}};
        fill_polygon(img, ear, Paint::solid(ink()), 2);
        fill_polygon(img, ear, Paint::solid(rgb(0xffa41b)));
    }
    toon_body(img, catx, caty, r, rgb(0xffa41b));
    toon_face(img, catx, caty + r * 0.2f, r, 2, "");
    headline(img, "CASTLE CATS", w * 0.05f, h * 0.06f, w * 0.9f, h * 0.12f, s * 0.14f, rgb(0xffffff), rgb(0xffd84a));
    plain_text(img, "Build a kingdom of kittens!", w * 0.1f, h * 0.18f, w * 0.8f, h * 0.06f, s * 0.06f, white());
    ad_button(img, w * 0.22f, h * 0.78f, w * 0.56f, h * 0.08f, "Play free");
    ad_mark(img, s * 0.04f, s * 0.04f, s * 0.07f);
}

void ad_banner(Image& img, const std::string&) {
    float w = W(img), h = H(img);
    fill_all(img, Paint::vertical(0, rgb(0xfffbf2), h, rgb(0xffe2ee)));
    fill_round_rect(img, 0, 0, w, std::max(1.0f, h * 0.04f), 0, Paint::solid(rgb(0xe83a6e)));
    bubbles(img, w, h, 2, 10, h * 0.12f);
    // Little can icon, name and tag line, and an "Open" button.
    float icon = h * 0.78f;
    fill_round_rect(img, h * 0.12f, (h - icon) / 2, icon, icon, icon * 0.22f,
                    Paint::vertical(0, rgb(0x2ec4d6), h, rgb(0x1a5fd0)));
    soda_can(img, h * 0.12f + icon / 2, h / 2, icon * 0.8f);
    float tx = h * 0.12f + icon + h * 0.15f, bw = std::min(w * 0.22f, h * 1.7f);
    TextStyle name;
    name.px = h * 0.3f;
    name.color = rgb(0x3a1a5e);
    name.align = -1;
    name.wrap = false;
    draw_text(img, "Fizzy Fruit Soda", tx, h * 0.12f, w - tx - bw - h * 0.3f, h * 0.42f, name);
    TextStyle tag = name;
    tag.px = h * 0.22f;
    tag.color = rgb(0x8a5aa0);
    draw_text(img, "Bubbles of pure joy", tx, h * 0.5f, w - tx - bw - h * 0.3f, h * 0.34f, tag);
    float bx = w - bw - h * 0.15f;
    glossy_slab(img, bx, h * 0.18f, bw, h * 0.64f, h * 0.22f, rgb(0x3fa9f5));
    label(img, "Open", bx, h * 0.18f, bw, h * 0.58f, h * 0.3f, rgb(0x123c6a));
    ad_mark(img, h * 0.04f, h * 0.06f, h * 0.24f);
}

}  // namespace

void add_scene_recipes(std::vector<NamedRecipe>& out) {
    out.push_back({"bg/menu", bg_menu, bg_menu_part});
    out.push_back({"bg/splash", bg_splash, bg_splash_part});
    out.push_back({"menu/ornament", ornament});
    out.push_back({"ad/interstitial", ad_interstitial, ad_interstitial_part});
    out.push_back({"ad/rewarded", ad_rewarded});
    out.push_back({"ad/banner", ad_banner});
}

}  // namespace content::art
