// The painter with two round pictures turning side by side, one fast and one slowly: the slow
// one is left as shown while only the fast one is painted, until its own turn adds up, and
// once both stop the picture kept is a full render of the frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/canvas.h"
#include "render/frame_painter.h"
#include "render/picture_cache.h"
#include "render/renderer.h"

namespace render {
namespace {

void draw_disc(Image& img, const std::string&) {
    const float r = img.w * 0.45f;
    fill_circle(img, img.w / 2.0f, img.h / 2.0f, r,
                Paint::radial(img.w / 2.0f, img.h / 2.0f, r, rgb(0xffffff), rgb(0xff4080)));
    fill_circle(img, img.w * 0.35f, img.h * 0.3f, r * 0.2f, Paint::solid(rgb(0x202020)));
}

bool overlap(const PixelRect& a, const PixelRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The discs drawn by draw_disc, 80 pixels across, in a row at the given lefts on a screen
// `width` wide and 160 high.
class PainterHold : public ::testing::Test {
protected:
    void SetUp() override {
        PictureSource source;
        source.draw = draw_disc;
        set_picture_source(source);
        clear_picture_cache();
    }
    void TearDown() override {
        set_picture_source({});
        clear_picture_cache();
    }
    static platform::DrawList discs(int width, const std::vector<float>& lefts) {
        platform::DrawList list;
        list.screen_w = width, list.screen_h = 160;
        for (size_t i = 0; i < lefts.size(); ++i) {
            platform::DrawUiItem disc;
            disc.picture = "disc";
            disc.x = lefts[i], disc.y = 40, disc.w = disc.h = 80;
            disc.color = rgb(0xffffff);
            disc.node = static_cast<uint32_t>(i + 1);
            list.ui.push_back(disc);
        }
        return list;
    }
};

TEST_F(PainterHold, ASlowlyTurningPictureWaitsBesideAFastOneAndTheStillFrameIsExact) {
    platform::DrawList list = discs(320, {20, 220});
    const PixelRect slow{210, 30, 100, 100};  // round the slow picture, wherever it turns
    Image kept = make_image(320, 160);
    const PutPixels put = [&](const PixelRect& r, const uint8_t* rgba) {
        for (int y = 0; y < r.h; ++y)
            std::copy(rgba + static_cast<size_t>(y) * r.w * 4, rgba + static_cast<size_t>(y + 1) * r.w * 4,
                      kept.row(r.y + y) + static_cast<size_t>(r.x) * 4);
    };
    FramePainter painter;
    painter.paint(list, put);
    int fast_painted = 0, slow_painted = 0;
    const int frames = 40;
    for (int f = 0; f < frames; ++f) {
        list.ui[0].rotation_deg += 4.0f;  // 2 pixels a frame at its corners
        list.ui[1].rotation_deg += 0.5f;  // a quarter of a pixel
        ++list.frame;
        bool fast = false, slow_too = false;
        for (const PixelRect& r : painter.paint(list, put)) {
            fast = fast || overlap(r, {10, 30, 100, 100});
            slow_too = slow_too || overlap(r, slow);
        }
        fast_painted += fast;
        slow_painted += slow_too;
    }
    EXPECT_EQ(fast_painted, frames);
    EXPECT_GE(slow_painted, 3);           // its turn adds up now and then
    EXPECT_LE(slow_painted, frames / 4);  // but not with every frame of the fast one
    // Both stop: the next frames paint what was left, and the picture is the frame's.
    for (int again = 0; again < 3; ++again) painter.paint(list, put);
    Image whole;
    render(list, whole);
    EXPECT_EQ(kept.rgba, whole.rgba);
}

TEST_F(PainterHold, TwoSlowPicturesAtTheirOwnPacesArePaintedInTheSameFrames) {
    platform::DrawList list = discs(320, {20, 220});
    FramePainter painter;
    const PutPixels put = [](const PixelRect&, const uint8_t*) {};
    painter.paint(list, put);
    // About 0.9 and 0.55 pixels a frame at their rims (37.5 pixels out, with the margin):
    // alone, every second and every third frame; the slower one comes along when the faster
    // one is painted.
    int painted = 0;
    const int frames = 60;
    for (int f = 0; f < frames; ++f) {
        list.ui[0].rotation_deg += 1.375f;
        list.ui[1].rotation_deg += 0.84f;
        painted += painter.paint(list, put).empty() ? 0 : 1;
    }
    EXPECT_GE(painted, frames / 2 - 1);
    EXPECT_LE(painted, frames / 2 + 1);
}

// A round picture's motion is how far its rim turns, not its box's corners: 2 degrees a frame
// move the disc's rim 1.3 pixels (held, painted every second frame) and its corners 2.
TEST_F(PainterHold, ARoundPictureIsHeldByHowFarItsRimTurns) {
    platform::DrawList list = discs(160, {40});
    FramePainter painter;
    const PutPixels put = [](const PixelRect&, const uint8_t*) {};
    painter.paint(list, put);
    int painted = 0;
    for (int f = 0; f < 60; ++f) {
        list.ui[0].rotation_deg += 2.0f;
        painted += painter.paint(list, put).empty() ? 0 : 1;
    }
    EXPECT_EQ(painted, 30);
}

}  // namespace
}  // namespace render
