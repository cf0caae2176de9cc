// The window's partial redraw against the screenshot renderer: through real scenes, frame
// after frame, the picture put together from what the painter hands over must be exactly
// what a full render of the same draw list gives whenever the picture is still, a still
// picture must not be painted again, and what the painter hands over must be exactly the
// rectangles it reports (the window shows only those).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "board/game_manager.h"
#include "content/art.h"
#include "content/scenes.h"
#include "platform/backends/headless/headless.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/scenes.h"
#include "platform/view.h"
#include "render/frame_painter.h"
#include "render/renderer.h"

namespace render {
namespace {

using platform::DrawList;
using platform::DrawUiItem;
using platform::engine;

constexpr double kFrame = 1.0 / 60.0;

bool inside(const PixelRect& part, const PixelRect& r) {
    return part.x >= r.x && part.y >= r.y && part.x + part.w <= r.x + r.w && part.y + part.h <= r.y + r.h;
}

// The picture a window keeps: what the painter hands over, put in place.
struct Shown {
    Image picture = make_image(540, 960);
    std::vector<PixelRect> puts;

    PutPixels put() {
        return [this](const PixelRect& r, const uint8_t* rgba) {
            puts.push_back(r);
            ASSERT_GE(r.x, 0);
            ASSERT_GE(r.y, 0);
            ASSERT_LE(r.x + r.w, picture.w);
            ASSERT_LE(r.y + r.h, picture.h);
            for (int y = 0; y < r.h; ++y)
                std::copy(rgba + static_cast<size_t>(y) * r.w * 4, rgba + static_cast<size_t>(y + 1) * r.w * 4,
                          picture.row(r.y + y) + static_cast<size_t>(r.x) * 4);
        };
    }
};

// The rectangles handed over make up exactly the rectangles reported.
void expect_puts_make_up(const std::vector<PixelRect>& puts, const std::vector<PixelRect>& rects, int frame) {
    long put_area = 0, rect_area = 0;
    for (const PixelRect& p : puts) {
        put_area += static_cast<long>(p.w) * p.h;
        bool in_one = false;
        for (const PixelRect& r : rects) in_one = in_one || inside(p, r);
        EXPECT_TRUE(in_one) << "frame " << frame << ": a part at " << p.x << "," << p.y << " outside what was reported";
    }
    for (const PixelRect& r : rects) rect_area += static_cast<long>(r.w) * r.h;
    EXPECT_EQ(put_area, rect_area) << "frame " << frame;
}

// How many pixels differ between two pictures of the same size, and by how much at most.
struct Difference {
    long pixels = 0;
    int most = 0;
};

Difference difference(const Image& a, const Image& b) {
    Difference d;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) {
            const Color p = a.at(x, y), q = b.at(x, y);
            const int gap = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b), std::abs(p.a - q.a)});
            if (gap > 0) ++d.pixels;
            d.most = std::max(d.most, gap);
        }
    return d;
}

struct PainterRun : ::testing::Test {
    platform::Headless run{kFrame};
    FramePainter painter;
    Shown shown;
    DrawList previous;
    bool have_previous = false;
    int still_in_a_row = 0;

    // What the frames showed.
    int frames = 0;
    int still_frames_compared = 0;    // still frames whose picture was compared with a full render
    int frames_painted_in_parts = 0;  // frames painted in rectangles smaller than the screen
    int still_frames_left_alone = 0;  // third or later still frame in a row, nothing painted
    double share_painted = 0;         // sum over the frames of the share of the screen painted

    void SetUp() override {
        content::fresh_process();
        engine().view().screen() = platform::Screen{540, 960};
        engine().prefs().set_int("FirstTime", 1);
        engine().prefs().set_int("MessagePopUp", 1);  // no first-run tutorial over the board
    }

    // One frame of the game, painted, with everything that must hold about it checked.
    void step() {
        run.step();
        const DrawList list = run.draw_list();
        const bool still = have_previous && same_picture(list, previous);
        still_in_a_row = still ? still_in_a_row + 1 : 0;
        shown.puts.clear();
        const std::vector<PixelRect> rects = painter.paint(list, shown.put());
        ++frames;
        if (HasFatalFailure()) return;
        expect_puts_make_up(shown.puts, rects, frames);
        // A part is never taller than a band: the painter holds no more than that.
        for (const PixelRect& p : shown.puts) EXPECT_LE(p.h, FramePainter::kBand);
        double area = 0;
        for (const PixelRect& r : rects) area += static_cast<double>(r.w) * r.h;
        share_painted += area / (540.0 * 960.0);
        if (!rects.empty() && area < 540.0 * 960.0) ++frames_painted_in_parts;

        if (still) {
            Image whole;
            render(list, whole);
            const Difference d = difference(shown.picture, whole);
            EXPECT_EQ(d.pixels, 0) << "frame " << frames << ": " << d.pixels << " pixels differ, by up to " << d.most;
            ++still_frames_compared;
        }
        if (still_in_a_row >= 3) {
            // The first still frame may paint what was left moving slightly, the second what
            // was changing size, once more at its own size; later ones paint nothing.
            EXPECT_TRUE(rects.empty()) << "frame " << frames << " painted a still picture again";
            if (rects.empty()) ++still_frames_left_alone;
        }
        previous = list;
        have_previous = true;
    }
    void steps(int n) {
        for (int i = 0; i < n && !HasFatalFailure(); ++i) step();
    }
    void shoot(int column) {
        GameManager& gm = *engine().find("GameManager")->get_script<GameManager>();
        platform::NodeRef target = gm.GridAll_Colunmlist.at(static_cast<size_t>(column));
        run.pointer_to(engine().view().world_to_screen(target->world_position()));
        run.pointer_down();
        step();
        run.pointer_up();
        step();
    }
};

TEST_F(PainterRun, MainMenuStaysExactAndRepaintsOnlyWhatMoves) {
    engine().scenes().load_now(content::kMainMenuScene);
    // The menu's entrance.
    steps(90);
    // The ornaments never stop turning, nor the characters blinking: now and then the clock
    // is held for a few frames, which stills the picture.
    const int painted_before = frames_painted_in_parts;
    frames = 0;
    share_painted = 0;
    for (int round = 0; round < 6 && !HasFatalFailure(); ++round) {
        steps(25);
        run.set_dt(0);
        steps(5);
        run.set_dt(kFrame);
    }
    EXPECT_GE(still_frames_compared, 6 * 4);
    EXPECT_GE(still_frames_left_alone, 6 * 2);
    // While the menu idles, the turning ornaments are painted in parts, and on average far
    // less than the screen is painted a frame.
    EXPECT_GE(frames_painted_in_parts - painted_before, 30);
    EXPECT_LT(share_painted / frames, 0.1);
}

TEST_F(PainterRun, PlaySceneStaysExactThroughShots) {
    engine().scenes().load_now(content::kPlayScene);
    steps(40);
    for (int column : {0, 2, 4, 2, 2}) {
        if (HasFatalFailure()) return;
        shoot(column);
        steps(80);  // the flight, the landing, any merge and the new toon in the holder
    }
    EXPECT_GE(frames_painted_in_parts, 40);
    EXPECT_GE(still_frames_compared, 60);
    EXPECT_GE(still_frames_left_alone, 40);
}

// A picture that stops growing while something else keeps moving: the renderer drew it from
// a nearby size while it grew, so the painter must paint it again at its own size, without
// waiting for the whole picture to be still.
TEST(FramePainter, APictureThatStopsGrowingIsPaintedAtItsOwnSize) {
    content::use_game_pictures();
    DrawList list;
    list.screen_w = 540;
    list.screen_h = 960;
    DrawUiItem backdrop;
    backdrop.picture = "bg/menu";
    backdrop.w = 540;
    backdrop.h = 960;
    DrawUiItem growing;
    growing.picture = "toon/3";
    growing.x = 100, growing.y = 100, growing.w = growing.h = 80;
    DrawUiItem sliding;
    sliding.picture = "toon/5";
    sliding.x = 300, sliding.y = 600, sliding.w = sliding.h = 90;
    list.ui = {backdrop, growing, sliding};
    FramePainter painter;
    Shown shown;
    for (int frame = 0; frame < 24; ++frame) {
        if (frame < 8) list.ui[1].w = list.ui[1].h = list.ui[1].w + 7;
        if (frame < 20) list.ui[2].x += 5;
        shown.puts.clear();
        const std::vector<PixelRect> rects = painter.paint(list, shown.put());
        expect_puts_make_up(shown.puts, rects, frame);
        if (frame > 0 && frame < 20) {
            // Painted in parts around the two pictures, not as a whole.
            int area = 0;
            for (const PixelRect& r : rects) area += r.w * r.h;
            EXPECT_GT(area, 0) << "frame " << frame;
            EXPECT_LT(area, 540 * 960 / 5) << "frame " << frame;
        }
        Image whole;
        render(list, whole);
        const Difference d = difference(shown.picture, whole);
        // While it grows it may show at a nearby size; from the frame after, never.
        if (frame >= 8) {
            EXPECT_EQ(d.pixels, 0) << "frame " << frame << ": up to " << d.most;
        }
    }
}

}  // namespace
}  // namespace render
