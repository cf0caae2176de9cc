/*
 * Checks the software drawing and the PNG files on small images, by reading single pixels whose
 * value can be worked out by hand. Shapes take their colour from a Paint, images are placed with a
 * Placement, and both write straight-alpha RGBA into an Image. The probes sit well inside or
 * outside a shape, with small tolerances where rounding may differ. The PNG tests write to the
 * temporary directory and remove their files.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "content/canvas.h"
#include "content/png.h"

namespace content {
namespace {

// The circle reaches 10 pixels from (20, 20); (2, 2) is about 25 away and must stay untouched.
TEST(Canvas, FilledCircleIsSolidInsideClearOutsideAndSoftOnTheEdge) {
    Image img = make_image(40, 40);
    fill_circle(img, 20, 20, 10, Paint::solid(rgb(0xff0000)));
    EXPECT_EQ(img.at(20, 20).a, 255);
    EXPECT_EQ(img.at(20, 20).r, 255);
    EXPECT_EQ(img.at(2, 2).a, 0);
    // Somewhere along the rim the coverage is partial: the edge is anti-aliased.
    int partial = 0;
    // Row 20 runs through the centre and so crosses the rim on both sides.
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
    // Alpha 128 of 255 is about half: red becomes 255 * 128 / 255 = 128 and blue keeps 255 * 127 /
    // 255 = 127. An opaque pixel stays opaque.
    blend_pixel(opaque, rgb(0xff0000, 128), 1.0f);
    EXPECT_NEAR(opaque[0], 128, 2);
    EXPECT_NEAR(opaque[2], 127, 2);
    EXPECT_EQ(opaque[3], 255);
    // Over a clear pixel the colour stays pure and only the alpha is partial.
    uint8_t* clear_px = img.row(0) + 4;
    // With straight alpha the colour is not scaled by coverage: green must be 255, where
    // premultiplied storage would hold 128.
    blend_pixel(clear_px, rgb(0x00ff00, 128), 1.0f);
    EXPECT_EQ(clear_px[1], 255);
    EXPECT_NEAR(clear_px[3], 128, 1);
}

TEST(Canvas, GradientsRunBetweenTheirEnds) {
    // The axis runs along x from 0 to 10, so y has no effect and (5, 3) is halfway. Points before
    // or beyond the ends take the end colour.
    Paint lin = Paint::linear(0, 0, rgb(0x000000), 10, 0, rgb(0xffffff));
    EXPECT_EQ(lin.at(-5, 0).r, 0);
    EXPECT_NEAR(lin.at(5, 3).r, 128, 2);
    EXPECT_EQ(lin.at(20, 0).r, 255);
    Paint rad = Paint::radial(0, 0, 10, rgb(0xff0000), rgb(0x0000ff));
    // The stop sits at half the radius of 10, so at distance 5 the colour is pure green. Distance
    // 30 is past the rim and takes the outer colour.
    rad.stop(0.5f, rgb(0x00ff00));
    EXPECT_EQ(rad.at(0, 0).r, 255);
    EXPECT_EQ(rad.at(5, 0).g, 255);
    EXPECT_EQ(rad.at(0, 30).b, 255);
}

TEST(Canvas, RoundedRectLineAndPolygonCoverTheirInsides) {
    Image img = make_image(60, 60);
    // The corner's arc has its centre at (9, 9) and radius 4; pixel (5, 5) lies farther out than
    // that.
    fill_round_rect(img, 5, 5, 20, 10, 4, Paint::solid(rgb(0x00ff00)));
    EXPECT_EQ(img.at(15, 10).a, 255);
    EXPECT_EQ(img.at(5, 5).a, 0);  // the corner is cut round
    // A width of 6 reaches 3 to each side of y = 40, so y = 46 is clear.
    draw_line(img, 10, 40, 50, 40, 6, Paint::solid(rgb(0x0000ff)));
    EXPECT_EQ(img.at(30, 40).b, 255);
    EXPECT_EQ(img.at(30, 46).a, 0);
    fill_polygon(img, star_points(45, 15, 12, 5, 5), Paint::solid(rgb(0xffff00)));
    EXPECT_EQ(img.at(45, 15).a, 255);
}

TEST(Canvas, DrawImageScalesRotatesTintsAndGreys) {
    Image src = make_image(10, 20, rgb(0xff0000));
    Image dst = make_image(100, 100, rgb(0x000000));
    // The size is given before the turn, and the 10 x 20 source is stretched to it. Both probes
    // lie 17 from the centre: inside the half height of 20, outside the half width of 10.
    Placement at;
    at.cx = 50, at.cy = 50, at.w = 40, at.h = 20, at.rotation_deg = 90;
    at.tint = rgb(0xffffff, 255);
    draw_image(dst, src, at);
    // Turned a quarter, the 40 x 20 picture stands 20 wide and 40 tall.
    EXPECT_EQ(dst.at(50, 33).r, 255);
    EXPECT_EQ(dst.at(33, 50).r, 0);
    Image tinted = make_image(20, 20, rgb(0x000000));
    Placement half;
    // The tint's alpha fades the picture: half of red 255 over black leaves about 128.
    half.cx = 10, half.cy = 10, half.w = 10, half.h = 10, half.tint = rgb(0xffffff, 128);
    draw_image(tinted, src, half);
    EXPECT_NEAR(tinted.at(10, 10).r, 128, 2);
    Image grey = make_image(20, 20, rgb(0x000000));
    // Back to full opacity, or the grey would be mixed with the black below it.
    half.tint = rgb(0xffffff);
    half.grey = true;
    draw_image(grey, src, half);
    Color g = grey.at(10, 10);
    EXPECT_EQ(g.r, g.g);
    EXPECT_EQ(g.g, g.b);
    // Equal channels alone would also be true of black; red must leave some brightness.
    EXPECT_GT(g.r, 20);
}

TEST(Canvas, ToGreyRemovesColour) {
    Image img = make_image(3, 3, rgb(0x3080ff));
    to_grey(img);
    Color c = img.at(1, 1);
    EXPECT_EQ(c.r, c.g);
    EXPECT_EQ(c.g, c.b);
}

// Each pixel differs in colour or alpha, so swapped axes or channels show. Alpha falls from 255 to
// 135, and the bytes must match exactly, so colours may not be altered by it. The factors keep
// every value within a byte.
TEST(Png, WriteThenReadGivesTheSamePixels) {
    Image img = make_image(7, 5);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            uint8_t* p = img.row(y) + x * 4;
            p[0] = static_cast<uint8_t>(x * 30), p[1] = static_cast<uint8_t>(y * 50), p[2] = 77;
            p[3] = static_cast<uint8_t>(255 - x * 20);
        }
    std::string path = (std::filesystem::temp_directory_path() / "content_png_roundtrip.png").string();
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
    // The message must name the file, and the output image must stay empty after a failure.
    EXPECT_FALSE(read_png("no/such/dir/missing.png", out, &error));
    EXPECT_NE(error.find("missing.png"), std::string::npos);
    EXPECT_TRUE(out.empty());
    error.clear();
    EXPECT_FALSE(write_png(make_image(2, 2), "no/such/dir/out.png", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(write_png(Image{}, "empty.png", &error));
    // A file that is not a PNG.
    std::string path = (std::filesystem::temp_directory_path() / "content_not_png.png").string();
    // This file exists and opens, so the refusal has to come from its content.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("hello", f);
    std::fclose(f);
    EXPECT_FALSE(read_png(path, out, &error));
    std::remove(path.c_str());
}

}  // namespace
}  // namespace content
