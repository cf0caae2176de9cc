/*
 * Draws small pictures with the canvas functions and checks single pixels of the result, then
 * takes pictures through PNG files and back. Blends and gradients are compared within a tolerance
 * of a level or two, because rounding may differ. Where two ways of drawing must agree, or a file
 * must give back what was written, the pixels are compared exactly. Each test makes its own
 * images, so the order of the tests does not matter.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "render/canvas.h"
#include "render/png.h"

namespace render {
namespace {

TEST(Canvas, FilledCircleIsSolidInsideClearOutsideAndSoftOnTheEdge) {
    Image img = make_image(40, 40);
    fill_circle(img, 20, 20, 10, Paint::solid(rgb(0xff0000)));
    EXPECT_EQ(img.at(20, 20).a, 255);
    EXPECT_EQ(img.at(20, 20).r, 255);
    EXPECT_EQ(img.at(2, 2).a, 0);
    // Somewhere along the rim the coverage is partial: the edge is anti-aliased.
    int partial = 0;
    // Row 20 runs through the centre, so it meets the rim near x = 10 and x = 30; one soft pixel
    // at either is enough.
    for (int x = 0; x < 40; ++x) {
        uint8_t a = img.at(x, 20).a;
        if (a > 0 && a < 255) ++partial;
    }
    EXPECT_GE(partial, 1);
}

TEST(Canvas, StraightAlphaBlendingOverOpaqueAndClearPixels) {
    Image img = make_image(2, 1);
    uint8_t* opaque = img.row(0);
    opaque[0] = 0, opaque[1] = 0, opaque[2] = 255, opaque[3] = 255;  // blue
    // An alpha of 128 is about half of 255: red rises from 0 to about 128, blue falls from 255 to
    // about 127, and the opaque pixel must stay opaque.
    blend_pixel(opaque, rgb(0xff0000, 128), 1.0f);
    EXPECT_NEAR(opaque[0], 128, 2);
    EXPECT_NEAR(opaque[2], 127, 2);
    EXPECT_EQ(opaque[3], 255);
    // Over a clear pixel the colour stays pure and only the alpha is partial.
    uint8_t* clear_px = img.row(0) + 4;
    blend_pixel(clear_px, rgb(0x00ff00, 128), 1.0f);
    // Mixing in the black stored in the clear pixel would pull green down to about 128 and leave
    // dark fringes round soft shapes.
    EXPECT_EQ(clear_px[1], 255);
    EXPECT_NEAR(clear_px[3], 128, 1);
}

TEST(Canvas, GradientsRunBetweenTheirEnds) {
    Paint lin = Paint::linear(0, 0, rgb(0x000000), 10, 0, rgb(0xffffff));
    EXPECT_EQ(lin.at(-5, 0).r, 0);
    // Halfway along the run from x = 0 to 10 gives 127.5; y = 3 changes nothing because the run is
    // horizontal. Before and past the ends the end colours hold.
    EXPECT_NEAR(lin.at(5, 3).r, 128, 2);
    EXPECT_EQ(lin.at(20, 0).r, 255);
    Paint rad = Paint::radial(0, 0, 10, rgb(0xff0000), rgb(0x0000ff));
    // Stops are placed as a share of the radius: 0.5 of 10 puts pure green at distance 5, which is
    // where (5, 0) lies.
    rad.stop(0.5f, rgb(0x00ff00));
    EXPECT_EQ(rad.at(0, 0).r, 255);
    EXPECT_EQ(rad.at(5, 0).g, 255);
    EXPECT_EQ(rad.at(0, 30).b, 255);
}

TEST(Canvas, RoundedRectLineAndPolygonCoverTheirInsides) {
    Image img = make_image(60, 60);
    fill_round_rect(img, 5, 5, 20, 10, 4, Paint::solid(rgb(0x00ff00)));
    EXPECT_EQ(img.at(15, 10).a, 255);
    // The corner's arc has radius 4 round (9, 9), and this pixel lies about 5 away from that
    // point.
    EXPECT_EQ(img.at(5, 5).a, 0);  // the corner is cut round
    draw_line(img, 10, 40, 50, 40, 6, Paint::solid(rgb(0x0000ff)));
    EXPECT_EQ(img.at(30, 40).b, 255);
    EXPECT_EQ(img.at(30, 46).a, 0);
    fill_polygon(img, star_points(45, 15, 12, 5, 5), Paint::solid(rgb(0xffff00)));
    EXPECT_EQ(img.at(45, 15).a, 255);
}

TEST(Canvas, DrawImageScalesRotatesTintsAndGreys) {
    Image src = make_image(10, 20, rgb(0xff0000));
    Image dst = make_image(100, 100, rgb(0x000000));
    Placement at;
    at.cx = 50, at.cy = 50, at.w = 40, at.h = 20, at.rotation_deg = 90;
    at.tint = rgb(0xffffff, 255);
    draw_image(dst, src, at);
    // Turned a quarter, the 40 x 20 picture stands 20 wide and 40 tall.
    EXPECT_EQ(dst.at(50, 33).r, 255);
    // Unturned, the box would span x = 30 to 70 and make this pixel red; turned, it starts at x =
    // 40.
    EXPECT_EQ(dst.at(33, 50).r, 0);
    Image tinted = make_image(20, 20, rgb(0x000000));
    Placement half;
    half.cx = 10, half.cy = 10, half.w = 10, half.h = 10, half.tint = rgb(0xffffff, 128);
    draw_image(tinted, src, half);
    EXPECT_NEAR(tinted.at(10, 10).r, 128, 2);
    Image grey = make_image(20, 20, rgb(0x000000));
    // Back to an opaque tint, so that only the grey flag differs from a plain draw.
    half.tint = rgb(0xffffff);
    half.grey = true;
    draw_image(grey, src, half);
    Color g = grey.at(10, 10);
    EXPECT_EQ(g.r, g.g);
    EXPECT_EQ(g.g, g.b);
    // The black background would pass both equalities as well; a level above 20 shows that the
    // picture was really drawn.
    EXPECT_GT(g.r, 20);
}

TEST(Canvas, BlocksProvedInsideOrOutsideFillAsPixelByPixel) {
    // The same shapes through both fills: the result must not change by a single byte.
    auto shapes = [](Image& img, bool blocks) {
        // Glow and ring are partly clear and overlap, so a pixel skipped or blended twice by one
        // of the fills changes the bytes.
        const Paint glow =
            Paint::radial(70, 60, 90, rgb(0xffe08a, 220), rgb(0x6040c0, 40)).stop(0.4f, rgb(0xff70a0, 160));
        const Paint sky = Paint::vertical(0, rgb(0x203070), 130, rgb(0xff9060));
        auto box = [](float x, float y) { return sd_round_box(x, y, 64, 70, 50, 40, 14); };
        // The distance to the circle's rim, less 4, is negative in a band 8 wide. It reaches 33 +
        // 4 = 37 from (90, 50), which gives the bounds 53..127 and 13..87 used below.
        auto ring = [](float x, float y) { return std::abs(sd_circle(x, y, 90, 50, 33)) - 4; };
        if (blocks) {
            // A distance of -1e6 everywhere is deep inside, so the sky covers the whole picture
            // opaquely and the other shapes blend over it.
            fill_distance(
                img, {0, 0, 160, 130}, [](float, float) { return -1e6f; }, sky);
            fill_distance(img, {14, 30, 114, 110}, box, glow, 3.0f, 0.8f);
            fill_distance(img, {53, 13, 127, 87}, ring, Paint::solid(rgb(0xffffff, 150)));
        } else {
            fill_sdf(
                img, {0, 0, 160, 130}, [](float, float) { return -1e6f; }, sky);
            fill_sdf(img, {14, 30, 114, 110}, box, glow, 3.0f, 0.8f);
            fill_sdf(img, {53, 13, 127, 87}, ring, Paint::solid(rgb(0xffffff, 150)));
        }
    };
    Image by_blocks = make_image(160, 130), by_pixels = make_image(160, 130);
    shapes(by_blocks, true);
    shapes(by_pixels, false);
    EXPECT_EQ(by_blocks.rgba, by_pixels.rgba);
    // Two pictures left empty would be equal too, so one pixel is checked for paint.
    EXPECT_EQ(by_blocks.at(64, 70).a, 255);
}

TEST(Canvas, APartOfAPictureDrawsAsThoseOfItsPixels) {
    Image src = make_image(30, 20);
    fill_circle(src, 15, 10, 9, Paint::radial(12, 8, 10, rgb(0xffffff), rgb(0x3060ff)));
    auto scene = [&](Image& img) {
        fill_round_rect(img, 3, 4, 90, 60, 12, Paint::vertical(4, rgb(0x402080), 64, rgb(0xff8040)));
        draw_line(img, 5, 60, 95, 8, 5, Paint::solid(rgb(0x20ff80, 200)));
        Placement at;
        at.cx = 47.5f, at.cy = 33.25f, at.w = 61, at.h = 37, at.rotation_deg = 23;
        draw_image(img, src, at);
        // The 30 x 20 picture spans x = 60..89 and y = 41..60, across the right and bottom edges
        // of the part below (77 and 49), so clipping is tested as well.
        blit(img, src, 60, 41);
    };
    Image whole = make_image(100, 70);
    scene(whole);
    Image part = make_image(41, 29);
    // The origin must be set before drawing: the scene keeps using the whole picture's
    // coordinates, while at() on the part counts from its own corner, hence 37 + x and 21 + y in
    // the comparison.
    part.origin_x = 37;
    part.origin_y = 21;
    scene(part);
    for (int y = 0; y < part.h; ++y)
        for (int x = 0; x < part.w; ++x) ASSERT_EQ(part.at(x, y), whole.at(37 + x, 21 + y)) << x << "," << y;
}

TEST(Canvas, AStretchedPictureReachesTheEdgesOfItsBox) {
    Image src = make_image(2, 2, rgb(0xff0000));
    Image dst = make_image(60, 60, rgb(0x000000));
    Placement at;
    at.cx = 30, at.cy = 30, at.w = 40, at.h = 40, at.stretch = true;
    draw_image(dst, src, at);
    // The box is pixels 10..49 either way: red to its rim, black round it.
    for (int i : {10, 30, 49}) {
        EXPECT_EQ(dst.at(10, i), rgb(0xff0000)) << i;
        EXPECT_EQ(dst.at(49, i), rgb(0xff0000)) << i;
        EXPECT_EQ(dst.at(i, 10), rgb(0xff0000)) << i;
        EXPECT_EQ(dst.at(i, 49), rgb(0xff0000)) << i;
        EXPECT_EQ(dst.at(9, i), rgb(0x000000)) << i;
        EXPECT_EQ(dst.at(50, i), rgb(0x000000)) << i;
    }
    // Without stretching, the rim fades out over the last source half pixel.
    Image soft = make_image(60, 60, rgb(0x000000));
    at.stretch = false;
    draw_image(soft, src, at);
    // Each source pixel is 20 wide here, so the fade takes 10 pixels, and pixel 10 lies at its
    // faint outer end.
    EXPECT_LT(soft.at(10, 30).r, 200);
}

TEST(Canvas, ToGreyRemovesColour) {
    Image img = make_image(3, 3, rgb(0x3080ff));
    to_grey(img);
    Color c = img.at(1, 1);
    // The channels start as 48, 128 and 255, so they can only be equal after the conversion.
    EXPECT_EQ(c.r, c.g);
    EXPECT_EQ(c.g, c.b);
}

TEST(Png, WriteThenReadGivesTheSamePixels) {
    Image img = make_image(7, 5);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            uint8_t* p = img.row(y) + x * 4;
            p[0] = static_cast<uint8_t>(x * 30), p[1] = static_cast<uint8_t>(y * 50), p[2] = 77;
            // Alpha runs from 255 down to 135 at x = 6, so colours must come back unchanged from
            // partly clear pixels too.
            p[3] = static_cast<uint8_t>(255 - x * 20);
        }
    std::string path = (std::filesystem::temp_directory_path() / "render_png_roundtrip.png").string();
    std::string error;
    ASSERT_TRUE(write_png(img, path, &error)) << error;
    Image back;
    ASSERT_TRUE(read_png(path, back, &error)) << error;
    EXPECT_EQ(back.w, img.w);
    EXPECT_EQ(back.h, img.h);
    EXPECT_EQ(back.rgba, img.rgba);
    std::remove(path.c_str());
}

TEST(Png, FailuresSayWhy) {
    std::string error;
    Image out;
    EXPECT_FALSE(read_png("no/such/dir/missing.png", out, &error));
    EXPECT_NE(error.find("missing.png"), std::string::npos);
    // A failed read must leave the caller's image empty.
    EXPECT_TRUE(out.empty());
    // Without this, the message left by the failed read would satisfy the check after the failed
    // write.
    error.clear();
    EXPECT_FALSE(write_png(make_image(2, 2), "no/such/dir/out.png", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(write_png(Image{}, "empty.png", &error));
    // A file that is not a PNG.
    std::string path = (std::filesystem::temp_directory_path() / "render_not_png.png").string();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // Five bytes are fewer than the eight of a PNG signature, so the file opens but cannot be
    // recognised.
    std::fputs("hello", f);
    std::fclose(f);
    EXPECT_FALSE(read_png(path, out, &error));
    std::remove(path.c_str());
}

}  // namespace
}  // namespace render
