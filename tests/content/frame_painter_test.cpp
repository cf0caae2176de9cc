// The window's partial redraw against the screenshot renderer: through real scenes, frame
// after frame, the picture put together from what the painter hands over must be exactly
// what a full render of the same draw list gives whenever the picture is still, a still
// picture must not be painted again, and what the painter hands over must be exactly the
// rectangles it reports (the window shows only those).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>

#include "board/game_manager.h"
#include "content/art.h"
#include "content/scenes.h"
#include "platform/backends/headless/headless.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/scenes.h"
#include "platform/view.h"
#include "render/frame_painter.h"
#include "render/picture_cache.h"
#include "render/renderer.h"

namespace render {
namespace {

using platform::DrawList;
using platform::DrawUiItem;
using platform::DrawWorldItem;
using platform::engine;

constexpr double kFrame = 1.0 / 60.0;

bool inside(const PixelRect& part, const PixelRect& r) {
    return part.x >= r.x && part.y >= r.y && part.x + part.w <= r.x + r.w && part.y + part.h <= r.y + r.h;
}

// The picture a window keeps: what the painter hands over, put in place.
struct Shown {
    explicit Shown(int w = 540, int h = 960) : picture(make_image(w, h)) {}
    Image picture;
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
            const int gap =
                std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b), std::abs(p.a - q.a)});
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
    int frames_painted_whole = 0;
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
        if (area >= 540.0 * 960.0) ++frames_painted_whole;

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
    // Toons, lines and effects come and go, but only the first frame is painted whole.
    EXPECT_EQ(frames_painted_whole, 1);
}

// Changes all over the screen, more than the painter paints apart: the closest rectangles are
// joined, and the screen is still not painted whole.
TEST(FramePainter, ManyScatteredChangesArePaintedInAFewJoinedRectangles) {
    content::use_game_pictures();
    DrawList list;
    list.screen_w = 540;
    list.screen_h = 960;
    DrawUiItem backdrop;
    backdrop.picture = "bg/menu";
    backdrop.w = 540, backdrop.h = 960;
    list.ui.push_back(backdrop);
    for (int i = 0; i < 30; ++i) {
        DrawUiItem star;
        star.picture = "ui/icon/star";
        star.node = static_cast<uint32_t>(i + 1);
        star.x = static_cast<float>(20 + (i % 5) * 104), star.y = static_cast<float>(20 + (i / 5) * 156);
        star.w = star.h = 24;
        list.ui.push_back(star);
    }
    FramePainter painter;
    Shown shown;
    painter.paint(list, shown.put());
    for (size_t i = 1; i < list.ui.size(); ++i) list.ui[i].x += 9;
    shown.puts.clear();
    const std::vector<PixelRect> rects = painter.paint(list, shown.put());
    expect_puts_make_up(shown.puts, rects, 1);
    EXPECT_GT(rects.size(), 1u);
    EXPECT_LE(rects.size(), 12u);
    long area = 0;
    for (const PixelRect& r : rects) area += static_cast<long>(r.w) * r.h;
    EXPECT_LT(area, 540 * 960 / 2);
    Image whole;
    render(list, whole);
    EXPECT_EQ(difference(shown.picture, whole).pixels, 0);
}

// Where painting the whole screen took longer than three budgets, the next whole frame is painted
// over two calls: nothing shows after the first, the second puts all of that frame at once
// (the frame asked for then waits for the call after). With time enough, at once.
TEST(FramePainter, AWholePaintLongerThanTheBudgetIsPaintedOverTwoCalls) {
    content::use_game_pictures();
    const int helpers = picture_workers();
    set_picture_workers(0);
    DrawList list;
    list.screen_w = 540;
    list.screen_h = 960;
    list.clear = {40, 44, 70, 255};
    DrawUiItem star;
    star.picture = "ui/icon/star";
    star.x = star.y = 100;
    star.w = star.h = 48;
    list.ui.push_back(star);
    for (const bool slow : {true, false}) {
        SCOPED_TRACE(slow ? "a budget shorter than a whole paint" : "time enough");
        FramePainter painter;
        painter.set_picture_budget(slow ? std::chrono::nanoseconds(1)
                                        : std::chrono::nanoseconds(std::chrono::hours(1)));
        Shown shown;
        auto paint = [&](const DrawList& l) {
            shown.puts.clear();
            const std::vector<PixelRect> rects = painter.paint(l, shown.put());
            expect_puts_make_up(shown.puts, rects, 0);
            return rects;
        };
        auto shows = [&](const DrawList& l) {
            Image whole;
            render(l, whole);
            return difference(shown.picture, whole).pixels == 0;
        };
        paint(list);  // pictures drawn, then the first whole paint: at once
        while (!painter.painted_all()) paint(list);
        ASSERT_TRUE(shows(list));
        DrawList other = list;  // a new clear colour: the whole screen anew
        other.clear = {30, 60, 50, 255};
        DrawList moved = other;
        moved.ui[0].x += 40;
        if (slow) {
            EXPECT_TRUE(paint(other).empty());
            EXPECT_TRUE(shows(list));
            EXPECT_FALSE(painter.painted_all());
            EXPECT_EQ(paint(moved).size(), 1u);
            EXPECT_TRUE(shows(other));
            EXPECT_FALSE(painter.painted_all());
        } else {
            EXPECT_EQ(paint(other).size(), 1u);
            EXPECT_TRUE(shows(other));
            EXPECT_TRUE(painter.painted_all());
        }
        paint(moved);
        EXPECT_TRUE(shows(moved));
        EXPECT_TRUE(painter.painted_all());
    }
    set_picture_workers(helpers);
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

// ---- any sequence of frames ----

// Frames made at random from the game's pictures: items appear, vanish (their nodes used
// again by new items), move, grow, turn, change places in the drawing order, shine, change
// their text or value; now and then the camera moves, the clear colour changes or the banner
// shows. Whenever a frame is held until the painter paints nothing more, the picture it
// handed over is exactly a full render of that frame.
struct RandomFrames {
    std::mt19937 random;
    DrawList list;
    uint32_t next_node = 1;
    std::vector<uint32_t> free_nodes;

    explicit RandomFrames(uint32_t seed) : random(seed) {
        list.screen_w = 270;
        list.screen_h = 480;
        list.camera.ortho_size = 5;
        list.camera.aspect = 270.0f / 480.0f;
        DrawUiItem backdrop;
        backdrop.picture = "bg/menu";
        backdrop.w = 270, backdrop.h = 480;
        backdrop.node = next_node++;
        list.ui.push_back(backdrop);
        for (int i = 0; i < 10; ++i) add_world();
        for (int i = 0; i < 6; ++i) add_ui();
    }

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }
    float between(float a, float b) { return std::uniform_real_distribution<float>(a, b)(random); }
    bool chance(double p) { return std::bernoulli_distribution(p)(random); }
    uint32_t node() {
        if (!free_nodes.empty() && chance(0.7)) {
            const uint32_t n = free_nodes.back();
            free_nodes.pop_back();
            return n;
        }
        return next_node++;
    }

    void add_world() {
        DrawWorldItem item;
        item.node = node();
        if (chance(0.15)) {
            item.kind = DrawWorldItem::Kind::Line;
            item.picture = "fx/merge_line";
            item.a = {between(-2.5f, 2.5f), between(-4.5f, 4.5f), 0};
            item.b = {item.a.x + between(-1, 1), item.a.y + between(-1, 1), 0};
        } else {
            item.picture = chance(0.8) ? "toon/" + std::to_string(below(6)) : "fx/ring";
            item.position = {between(-2.5f, 2.5f), between(-4.5f, 4.5f), 0};
            const float size = chance(0.2) ? between(0.2f, 2.5f) : 1.2f;
            item.size = {size, size};
            item.shine = chance(0.1);
        }
        list.world.insert(list.world.begin() + below(static_cast<int>(list.world.size()) + 1), item);
    }

    void add_ui() {
        DrawUiItem item;
        item.node = node();
        item.x = between(0, 230), item.y = between(0, 440);
        switch (below(3)) {
            case 0:
                item.picture = chance(0.5) ? "ui/badge" : "ui/icon/star";
                item.w = between(20, 80), item.h = between(20, 60);
                break;
            case 1:
                item.kind = DrawUiItem::Kind::Text;
                item.text = std::to_string(below(100000));
                item.w = 90, item.h = 26;
                break;
            default:
                item.kind = DrawUiItem::Kind::Slider;
                item.w = 120, item.h = 12;
                item.slider_value = between(0, 1);
        }
        // Above the backdrop.
        list.ui.insert(list.ui.begin() + 1 + below(static_cast<int>(list.ui.size())), item);
    }

    // One frame's worth of changes.
    void change() {
        list.frame += 1;
        for (int n = 1 + below(3); n > 0; --n) {
            const int what = below(12);
            auto& world = list.world;
            auto& ui = list.ui;
            if (what == 0) add_world();
            else if (what == 1 && world.size() > 2) {
                const auto at = world.begin() + below(static_cast<int>(world.size()));
                free_nodes.push_back(at->node);
                world.erase(at);
            } else if (what == 2 && !world.empty()) {  // moves
                DrawWorldItem& item = world[static_cast<size_t>(below(static_cast<int>(world.size())))];
                const platform::Vec3 step{between(-0.3f, 0.3f), between(-0.3f, 0.3f), 0};
                item.position = {item.position.x + step.x, item.position.y + step.y, 0};
                item.a = {item.a.x + step.x, item.a.y + step.y, 0};
                item.b = {item.b.x + step.x, item.b.y + step.y, 0};
            } else if (what == 3 && !world.empty()) {  // grows or shrinks, as a toon that pops
                DrawWorldItem& item = world[static_cast<size_t>(below(static_cast<int>(world.size())))];
                const float size = std::clamp(item.size.x * between(0.7f, 1.3f), 0.1f, 3.0f);
                item.size = {size, size};
            } else if (what == 4 && !world.empty()) {  // turns, slightly or not
                world[static_cast<size_t>(below(static_cast<int>(world.size())))].rotation_deg +=
                    chance(0.5) ? 0.4f : 20.0f;
            } else if (what == 5 && world.size() > 1) {  // two items change places in the drawing order
                std::swap(world[static_cast<size_t>(below(static_cast<int>(world.size())))],
                          world[static_cast<size_t>(below(static_cast<int>(world.size())))]);
            } else if (what == 6) add_ui();
            else if (what == 7 && ui.size() > 2) {
                const auto at = ui.begin() + 1 + below(static_cast<int>(ui.size()) - 1);
                free_nodes.push_back(at->node);
                ui.erase(at);
            } else if (what == 8 && ui.size() > 1) {  // a counter counts, a slider slides, a badge moves or grows
                DrawUiItem& item = ui[static_cast<size_t>(1 + below(static_cast<int>(ui.size()) - 1))];
                item.text = item.text.empty() ? item.text : std::to_string(below(100000));
                item.slider_value = between(0, 1);
                if (item.kind == DrawUiItem::Kind::Image) {
                    item.x += between(-6, 6);
                    item.w *= between(0.8f, 1.25f);
                }
            } else if (what == 9 && ui.size() > 2) {
                std::swap(ui[static_cast<size_t>(1 + below(static_cast<int>(ui.size()) - 1))],
                          ui[static_cast<size_t>(1 + below(static_cast<int>(ui.size()) - 1))]);
            } else if (what == 10 && chance(0.3)) {  // the view
                if (chance(0.5)) list.camera.center.y += between(-0.2f, 0.2f);
                else list.clear = chance(0.5) ? Color{40, 44, 70, 255} : Color{30, 60, 50, 255};
            } else if (what == 11 && chance(0.2)) {
                list.ads.banner_visible = !list.ads.banner_visible;
            }
        }
    }
};

// With a budget, a frame's pictures are drawn over several calls (here one a call): a screen
// that shows nothing first gets the stand-ins of its backgrounds (the splash's sky as a
// plain gradient), a new scene's first frames leave the scene before as it is shown, and once
// every picture is drawn the frame is painted whole, exactly as a full render of it: over two
// calls where a whole paint takes longer than three budgets (here always), the first holding
// its upper half, the second putting all of it, the frame the first was asked for.
TEST(FramePainter, WithABudgetAFrameWaitsForItsPicturesThenIsPaintedWhole) {
    content::fresh_process();
    engine().view().screen() = platform::Screen{540, 960};
    engine().prefs().set_int("FirstTime", 1);
    const int helpers = picture_workers();
    set_picture_workers(0);  // the budget counts where one thread draws everything
    clear_picture_cache();
    platform::Headless run{kFrame};
    FramePainter painter;
    painter.set_picture_budget(std::chrono::nanoseconds(1));
    Shown shown;
    platform::DrawList asked_before;  // the list of the call before
    auto frame = [&] {
        asked_before = run.draw_list();
        run.step();
        shown.puts.clear();
        const std::vector<PixelRect> rects = painter.paint(run.draw_list(), shown.put());
        expect_puts_make_up(shown.puts, rects, 0);
        return rects;
    };
    // Frames until the screen shows every picture; meanwhile nothing is painted and the
    // screen keeps `kept`.
    auto wait_for_all = [&](const char* what, const Image& kept) {
        for (int waited = 0; waited < 600; ++waited) {
            const std::vector<PixelRect> rects = frame();
            if (!rects.empty()) {
                EXPECT_EQ(rects.size(), 1u) << what;
                EXPECT_EQ(rects[0].w * rects[0].h, 540 * 960) << what;
                // Unless the frame asked for now shows the same, the screen waits for one more.
                Image whole;
                render(painter.painted_all() ? run.draw_list() : asked_before, whole);
                EXPECT_EQ(difference(shown.picture, whole).pixels, 0) << what;
                return waited;
            }
            EXPECT_FALSE(painter.painted_all()) << what;
            EXPECT_TRUE(rects.empty()) << what << ": painted while waiting for its pictures";
            EXPECT_EQ(difference(shown.picture, kept).pixels, 0) << what << ": the picture shown changed while waiting";
        }
        ADD_FAILURE() << what << ": not every picture drawn after 600 frames";
        return 600;
    };

    engine().scenes().load_now(content::kSplashScene);
    const std::vector<PixelRect> first = frame();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].w * first[0].h, 540 * 960);
    EXPECT_FALSE(painter.painted_all());
    // The plain gradient: every pixel of a row alike, unlike the sky with its rays.
    for (int x = 1; x < 540; ++x) ASSERT_EQ(shown.picture.at(x, 700), shown.picture.at(0, 700)) << "x " << x;
    // Shown once, a stand-in is not kept.
    EXPECT_TRUE(cached_sizes("bg/splash#Plain").empty());
    // Drawn small and enlarged, the stand-ins are those drawn at full size to within the
    // gradient's step over a few rows.
    std::vector<Image> full;
    render_parts(run.draw_list(), {PixelRect{0, 0, 540, 960}}, full, false, nullptr, true);
    EXPECT_LE(difference(shown.picture, full[0]).most, 1);
    let_go_of_stand_ins(run.draw_list());  // the full-size ones this comparison drew
    const Image stand_ins = shown.picture;
    EXPECT_GE(wait_for_all("the splash", stand_ins), 3);
    EXPECT_TRUE(cached_sizes("bg/splash#Plain").empty());

    engine().scenes().load_now(content::kMainMenuScene);
    painter.start_anew();
    const Image splash = shown.picture;
    EXPECT_GE(wait_for_all("the menu coming in", splash), 3);
    set_picture_workers(helpers);
}

TEST(FramePainter, AfterAnySequenceOfFramesTheHeldPictureIsAFullRender) {
    content::use_game_pictures();
    const int helpers = picture_workers();
    for (const int workers : {0, 3}) {
        set_picture_workers(workers);
        for (const uint32_t seed : {1u, 2u, 3u}) {
            RandomFrames frames(seed);
            FramePainter painter;
            Shown shown(270, 480);
            int held = 0, in_parts = 0;
            for (int step = 0; step < 300 && !::testing::Test::HasFailure(); ++step) {
                frames.change();
                const bool hold = step % 7 == 6 || step == 299;
                // Held: painted again until nothing more is painted; by the third time at most.
                for (int again = 0; again < (hold ? 4 : 1); ++again) {
                    shown.puts.clear();
                    const std::vector<PixelRect> rects = painter.paint(frames.list, shown.put());
                    expect_puts_make_up(shown.puts, rects, step);
                    for (const PixelRect& p : shown.puts) EXPECT_LE(p.h, FramePainter::kBand);
                    if (again == 0 && !rects.empty() && rects[0].w * rects[0].h < 270 * 480) ++in_parts;
                    if (again == 3) {
                        EXPECT_TRUE(rects.empty()) << "seed " << seed << " step " << step;
                    }
                }
                if (!hold) continue;
                Image whole;
                render(frames.list, whole);
                const Difference d = difference(shown.picture, whole);
                EXPECT_EQ(d.pixels, 0) << "workers " << workers << " seed " << seed << " step " << step << ": up to "
                                       << d.most;
                ++held;
            }
            EXPECT_GE(held, 40);
            EXPECT_GE(in_parts, 150) << "seed " << seed;  // most frames are painted in parts
        }
    }
    set_picture_workers(helpers);
}

}  // namespace
}  // namespace render
