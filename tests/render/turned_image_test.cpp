// draw_image's turned drawing against a plain one: every pixel of the turned box worked out
// alone, by the bilinear mix in whole numbers the game's pictures have always been drawn
// with. Whatever the drawing leaves out or takes a shorter way for, the pixels stay the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "render/canvas.h"

namespace render {
namespace {

uint8_t to_byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); }

// Puts a colour already multiplied by its alpha, on a scale of 0 to 255, over a pixel stored with
// unmultiplied colour. Onto a clear pixel the alpha is divided out again: pr 100 at pa 128 is
// stored as 199 with alpha 128.
void blend_premultiplied(uint8_t* d, float pr, float pg, float pb, float pa) {
    if (pa <= 0.01f) return;
    if (d[3] == 0) {
        const float k = 255 / pa;
        d[0] = to_byte(pr * k), d[1] = to_byte(pg * k), d[2] = to_byte(pb * k), d[3] = to_byte(pa);
        return;
    }
    if (d[3] == 255) {
        const float k = 1 - pa / 255;
        d[0] = to_byte(pr + d[0] * k), d[1] = to_byte(pg + d[1] * k), d[2] = to_byte(pb + d[2] * k);
        return;
    }
    // da is what the old pixel still contributes. Alpha 128 over alpha 128 gives 0.502 + 0.25 =
    // 0.752, stored as 192, and dividing by that sum turns the mixed colour back to unmultiplied.
    const float da = d[3] / 255.0f * (1 - pa / 255), out_a = pa / 255 + da;
    if (out_a <= 0) return;
    d[0] = to_byte((pr + d[0] * da) / out_a);
    d[1] = to_byte((pg + d[1] * da) / out_a);
    d[2] = to_byte((pb + d[2] * da) / out_a);
    d[3] = to_byte(out_a * 255);
}

// Every pixel of the turned box of `at`, each from its own source point.
void draw_turned_plainly(Image& dst, const Image& src, const Placement& at) {
    const float aw = std::abs(at.w), ah = std::abs(at.h);
    const float rad = at.rotation_deg * 3.14159265358979f / 180, cs = std::cos(rad), sn = std::sin(rad);
    // Half the upright box around the turned rectangle, plus a pixel for the soft rim: 41 x 37 at
    // 45 degrees reaches 28.6 pixels each way from the centre.
    const float ex = (std::abs(cs) * aw + std::abs(sn) * ah) / 2 + 1,
                ey = (std::abs(sn) * aw + std::abs(cs) * ah) / 2 + 1;
    const int x0 = std::max(dst.origin_x, static_cast<int>(std::floor(at.cx - ex)));
    const int x1 = std::min(dst.origin_x + dst.w, static_cast<int>(std::ceil(at.cx + ex)));
    const int y0 = std::max(dst.origin_y, static_cast<int>(std::floor(at.cy - ey)));
    const int y1 = std::min(dst.origin_y + dst.h, static_cast<int>(std::ceil(at.cy + ey)));
    // The sign of a negative size survives here and mirrors the picture, while the box above uses
    // absolute sizes.
    const float kx = src.w / at.w, ky = src.h / at.h;
    const bool plain =
        at.tint.r == 255 && at.tint.g == 255 && at.tint.b == 255 && at.tint.a == 255 && !at.grey && at.shine < 0;
    const float tr = at.tint.r / 255.0f, tg = at.tint.g / 255.0f, tb = at.tint.b / 255.0f, ta = at.tint.a / 255.0f;
    const int sw = src.w, sh = src.h;
    for (int y = y0; y < y1; ++y) {
        const float dy = y + 0.5f - at.cy;
        // Turns the pixel's centre back into source coordinates, where whole numbers are source
        // pixel centres. Unturned and unscaled, a picture 41 wide centred at x 60 gives pixel 60 a
        // dx of 0.5 and a u of 20.5, halfway between columns 20 and 21.
        const float u_row = -dy * sn * kx + sw * 0.5f - 0.5f, v_row = dy * cs * ky + sh * 0.5f - 0.5f;
        const float du = cs * kx, dv = sn * ky;
        for (int x = x0; x < x1; ++x) {
            uint8_t* d = dst.row(y - dst.origin_y) + (x - dst.origin_x) * 4;
            const float dx = x + 0.5f - at.cx;
            const float u = u_row + dx * du, v = v_row + dx * dv;
            if (u <= -1 || v <= -1 || u >= sw || v >= sh) continue;
            // Adding 1 before the cast makes truncation round down for points above -1: -0.25
            // gives cell -1, where a bare cast would give 0.
            const int iu = static_cast<int>(u + 1) - 1, iv = static_cast<int>(v + 1) - 1;
            // Fractions are cut to sixteenths, 0 to 15, so the four weights add up to 256.
            const int fu = static_cast<int>((u - iu) * 16), fv = static_cast<int>((v - iv) * 16);
            const int wts[4] = {(16 - fu) * (16 - fv), fu * (16 - fv), (16 - fu) * fv, fu * fv};
            int acc[4] = {0, 0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                const int su = iu + (k & 1), sv = iv + (k >> 1);
                // Neighbours outside the source add nothing, as if clear, which fades the
                // picture's rim.
                if (su < 0 || sv < 0 || su >= sw || sv >= sh) continue;
                const Color c = src.at(su, sv);
                const int a = c.a * wts[k];
                acc[0] += c.r * a, acc[1] += c.g * a, acc[2] += c.b * a, acc[3] += a;
            }
            // acc[3] is alpha times 256, so anything under a quarter of one alpha step is dropped.
            if (acc[3] < 64) continue;
            if (plain && d[3] == 255) {
                // Full cover is 255 * 256 = 65280, and 32640 is half of it, for rounding. Colour
                // 200 at half cover over 100 gives 150.
                const int keep = 65280 - acc[3];
                for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>((acc[c] + d[c] * keep + 32640) / 65280);
                continue;
            }
            float pa = acc[3] * (1.0f / 256);
            float pr = acc[0] * (1.0f / 65280), pg = acc[1] * (1.0f / 65280), pb = acc[2] * (1.0f / 65280);
            if (!plain) {
                pa *= ta, pr *= tr * ta, pg *= tg * ta, pb *= tb * ta;
                if (at.grey) pr = pg = pb = 0.2126f * pr + 0.7152f * pg + 0.0722f * pb;
            }
            if (!plain && at.shine >= 0) {
                // t grows from the source's top left to its bottom right, so the band turns with
                // the picture. The lift is 0.67 of pa at the band's middle and 0.12 from 0.09
                // away; the cap keeps a premultiplied colour from exceeding its alpha.
                const float t = ((u + 0.5f) / sw + (v + 0.5f) / sh) * 0.5f;
                const float band = std::max(0.0f, 1 - std::abs(t - at.shine) / 0.09f);
                const float lift = (0.12f + 0.55f * band) * pa;
                pr = std::min(pa, pr + lift), pg = std::min(pa, pg + lift), pb = std::min(pa, pb + lift);
            }
            blend_premultiplied(d, pr, pg, pb, pa);
        }
    }
}

// A round picture with soft edges, a see-through middle ring, clear corners and a mark off
// its centre (so that a turn shows), as a menu's ornament is.
Image round_picture(int w, int h) {
    Image img = make_image(w, h);
    const float cx = w / 2.0f, cy = h / 2.0f, r = std::min(w, h) * 0.45f;
    fill_circle(img, cx, cy, r, Paint::radial(cx, cy, r, rgb(0xfff3a0), rgb(0xff5080)));
    stroke_circle(img, cx, cy, r * 0.6f, r * 0.15f, Paint::solid(rgb(0x3060ff, 120)));
    fill_circle(img, cx - r * 0.3f, cy - r * 0.35f, r * 0.2f, Paint::solid(rgb(0x202020)));
    return img;
}

// A picture with something to show up to its edges: a gradient, a see-through band at its
// right and a faint row at its bottom.
Image edge_picture(int w, int h) {
    Image img = make_image(w, h);
    fill_round_rect(img, 0, 0, static_cast<float>(w), static_cast<float>(h), 0,
                    Paint::linear(0, 0, rgb(0x10e0a0), static_cast<float>(w), static_cast<float>(h), rgb(0xe02060)));
    for (int y = 0; y < h; ++y) img.rgba[(static_cast<size_t>(y) * w + w - 1) * 4 + 3] = 90;
    // Runs after the column above, so the shared corner ends at alpha 3. On the bottom rim such a
    // pixel with a weight of 21 of 256 gives 63, just under the cutoff of 64.
    for (int x = 0; x < w; ++x) img.rgba[(static_cast<size_t>(h - 1) * w + x) * 4 + 3] = 3;
    return img;
}

// A backdrop with opaque, clear and see-through pixels, in the whole picture's coordinates.
void backdrop(Image& img) {
    fill_round_rect(img, 0, 0, 120, 90, 0, Paint::vertical(0, rgb(0x203070), 90, rgb(0xff9060)));
    fill_round_rect(img, 70, 50, 60, 50, 8, Paint::solid(rgb(0x40ff80, 90)));
    fill_circle(img, 30, 70, 14, Paint::solid({0, 0, 0, 0}));
}

TEST(TurnedImage, DrawsThePixelsOfThePlainDrawingAtEveryTurnSizeAndTint) {
    const Image plain_src = round_picture(41, 37);
    Image measured = plain_src, edges = edge_picture(23, 31);
    // Only the copy is measured: plain_src keeps its reach unknown, so the same pixels are drawn
    // both with and without a known reach.
    note_reach(measured);
    note_reach(edges);
    // The disc's radius is 0.45 * 37 = 16.65, while the corner pixels lie about 27 from the
    // centre, so a reach below 20 shows that the clear corners were left out.
    ASSERT_GT(measured.reach, 10);
    ASSERT_LT(measured.reach, 20);
    struct Case {
        float cx, cy, w, h, turn;
        Color tint;
        bool grey;
        float shine;
    };
    const Color white = rgb(0xffffff);
    const Case cases[] = {
        {60, 45, 41, 37, 0.3f, white, false, -1},
        {60, 45, 41, 37, 17, white, false, -1},
        {60, 45, 41, 37, 45, white, false, -1},
        {61.3f, 44.7f, 41, 37, 90, white, false, -1},
        {60, 45, 24.6f, 22, 133.7f, white, false, -1},
        {60, 45, 70, 63, 180, white, false, -1},
        {60, 45, -41, 37, 271, white, false, -1},
        {60, 45, 55, 30, -12.5f, white, false, -1},
        {10, 8, 41, 37, 33, white, false, -1},
        {115, 85, 60, 60, 200, white, false, -1},
        {60, 45, 41, 37, 29, rgb(0xff8040, 160), false, -1},
        {60, 45, 41, 37, 61, white, true, -1},
        {60, 45, 41, 37, 0, white, false, 0.4f},
        {60, 45, 41, 37, 12, rgb(0xa0c0ff), false, 0.7f},
        {60, 45, 8, 7, 77, white, false, -1},
        {60, 45, 160, 140, 5, white, false, -1},
    };
    // The whole picture, and a part of it drawn alone (a band of a frame).
    struct Part {
        int x, y, w, h;
    };
    const Part parts[] = {{0, 0, 120, 90}, {37, 21, 41, 29}, {0, 64, 120, 26}};
    for (const Case& c : cases)
        for (const Part& part : parts)
            for (const Image* src :
                 {&plain_src, static_cast<const Image*>(&measured), static_cast<const Image*>(&edges)}) {
                Placement at;
                at.cx = c.cx, at.cy = c.cy, at.w = c.w, at.h = c.h, at.rotation_deg = c.turn;
                at.tint = c.tint, at.grey = c.grey, at.shine = c.shine;
                Image drawn = make_image(part.w, part.h), expected = make_image(part.w, part.h);
                for (Image* img : {&drawn, &expected}) {
                    // The origin has to be set before the backdrop is drawn, so that each part
                    // holds its own piece of the whole scene.
                    img->origin_x = part.x, img->origin_y = part.y;
                    backdrop(*img);
                }
                draw_image(drawn, *src, at);
                draw_turned_plainly(expected, *src, at);
                const std::string what = "turn " + std::to_string(c.turn) + ", size " + std::to_string(c.w) + " x " +
                                         std::to_string(c.h) + ", part at " + std::to_string(part.x) + "," +
                                         std::to_string(part.y) + (src->reach >= 0 ? ", reach known" : "");
                // Bytes must match exactly, so the float steps in the plain drawing cannot be
                // regrouped freely: a changed rounding can change a byte.
                ASSERT_EQ(drawn.rgba, expected.rgba) << what;
            }
}

TEST(TurnedImage, ReachIsTheFarthestNonClearPixelAndIsForgottenWhenDrawnOn) {
    Image img = make_image(21, 11);
    // A negative reach means not known, which differs from 0 for a picture with nothing to show.
    EXPECT_LT(img.reach, 0);
    note_reach(img);
    EXPECT_EQ(img.reach, 0);             // nothing to show
    img.rgba[(3 * 21 + 2) * 4 + 3] = 1;  // a faint pixel at (2, 3); the centre is (10, 5)
    note_reach(img);
    // The pixel lies 8 columns and 2 rows from the centre, so the reach is the root of 68, about
    // 8.25.
    EXPECT_FLOAT_EQ(img.reach, std::sqrt(8.0f * 8 + 2 * 2));
    fill_circle(img, 5, 5, 2, Paint::solid(rgb(0xffffff)));
    EXPECT_LT(img.reach, 0);
    note_reach(img);
    Image onto = img;
    blit(onto, img, 0, 0);
    EXPECT_LT(onto.reach, 0);
}

TEST(TurnedImage, ASamplePointsCellIsTheOneItAlwaysWas) {
    // Points all over a picture's sides, and those a hair either side of every whole and
    // sixteenth (where rounding decides).
    std::vector<float> points;
    for (int k = -16; k <= 2048 * 16; ++k) {
        const float at = k / 16.0f;
        for (float p = at, i = 0; i < 3; ++i, p = std::nextafter(p, -2.0f)) points.push_back(p);
        for (float p = at, i = 0; i < 3; ++i, p = std::nextafter(p, 1e9f)) points.push_back(p);
        points.push_back(at + 0.013f);
    }
    for (const float p : points) {
        if (p <= -1) continue;
        // The order of the steps decides near whole numbers: for the float just below 16, p + 1
        // rounds to 17, so the cell is 16 with fraction 0 and not 15 with fraction 15.
        const int i = static_cast<int>(p + 1) - 1, f = static_cast<int>((p - i) * 16);
        int ci = 0, cf = 0;
        detail::sample_cell(p, ci, cf);
        ASSERT_EQ(ci, i) << p;
        ASSERT_EQ(cf, f) << p;
    }
}

}  // namespace
}  // namespace render
