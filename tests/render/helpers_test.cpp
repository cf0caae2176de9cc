// The helper threads that share the drawing: every item of a job runs once, work shared out
// inside shared work ends, bands cover their rows once on the grid, and whatever is shared
// out draws exactly the pixels the calling thread alone draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "render/canvas.h"
#include "render/helpers.h"

namespace render {
namespace {

// Sets the number of helpers for a test and puts the default back.
struct Workers {
    // The initialiser list reads the current number before the body changes it; the other way
    // round, the destructor would put back n and the setting would leak into later tests.
    explicit Workers(int n) : before(picture_workers()) { set_picture_workers(n); }
    ~Workers() { set_picture_workers(before); }
    int before;
};

TEST(Helpers, EveryItemRunsOnceWithAnyNumberOfHelpers) {
    for (const int workers : {0, 1, 3, 7}) {
        const Workers w(workers);
        // Covers no items at all, fewer items than helpers (2 items with 3 or 7) and far more
        // items than helpers.
        for (const int count : {0, 1, 2, 9, 200}) {
            // The counters start at zero and are atomic, so an item run twice by two threads at
            // once still shows as 2. They are read without further waiting, which relies on
            // side_by_side returning only after its last item has finished.
            std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
            side_by_side(count, [&](int i) { ++runs[static_cast<size_t>(i)]; });
            for (int i = 0; i < count; ++i)
                EXPECT_EQ(runs[static_cast<size_t>(i)], 1) << workers << " helpers, item " << i;
        }
    }
}

TEST(Helpers, WithNoHelpersTheCallingThreadRunsTheItemsInOrder) {
    const Workers w(0);
    // Neither container is locked: that holds only because, with no helpers, no other thread
    // touches them.
    std::vector<int> order;
    std::set<std::thread::id> threads;
    side_by_side(6, [&](int i) {
        order.push_back(i);
        threads.insert(std::this_thread::get_id());
    });
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(threads, (std::set<std::thread::id>{std::this_thread::get_id()}));
}

// A picture drawn by a helper shares out the rows of its fills to the others.
TEST(Helpers, WorkSharedOutInsideSharedWorkEnds) {
    const Workers w(3);
    std::atomic<int> leaves{0};
    // Three levels deep, with more outer items (8) than helpers (3), so threads already busy with
    // an item must themselves share out work and wait for it. A deadlock here hangs the test
    // instead of failing the expectation below.
    side_by_side(8, [&](int) { side_by_side(5, [&](int) { side_by_side(3, [&](int) { ++leaves; }); }); });
    EXPECT_EQ(leaves, 8 * 5 * 3);
}

// Rows y0..y1 with the grid and the work of each case: the bands met, in order.
std::vector<std::pair<int, int>> bands_of(int y0, int y1, int grid, long long pixels) {
    // The callback may run on several threads at once, so the list is locked, and the bands arrive
    // in whatever order they finish, hence the sort before returning.
    std::mutex m;
    std::vector<std::pair<int, int>> bands;
    rows_side_by_side(y0, y1, grid, pixels, [&](int ya, int yb) {
        const std::lock_guard<std::mutex> lock(m);
        bands.emplace_back(ya, yb);
    });
    std::sort(bands.begin(), bands.end());
    return bands;
}

TEST(Helpers, BandsCoverTheRowsOnceEachEndingOnTheGrid) {
    const Workers w(7);
    const SharingRows sharing;
    struct Case {
        int y0, y1, grid;
        long long pixels;
    };
    // Starts off the grid (13 on 8), a negative start, only two rows with plenty of work, and an
    // end off the grid (1080 is 33 * 32 + 24).
    for (const Case& c : {Case{0, 2160, 1, 3110400}, Case{13, 1001, 8, 600000}, Case{-21, 300, 8, 90000},
                          Case{5, 7, 1, 1 << 20}, Case{0, 1080, 32, 500000}}) {
        const std::vector<std::pair<int, int>> bands = bands_of(c.y0, c.y1, c.grid, c.pixels);
        // A single band would meet every check below trivially, so the case must really be split.
        ASSERT_GT(bands.size(), 1u) << "from " << c.y0;
        int at = c.y0;
        for (const auto& [ya, yb] : bands) {
            EXPECT_EQ(ya, at) << "from " << c.y0;
            EXPECT_LT(ya, yb);
            // Only the last band may end off the grid, where the rows themselves end.
            if (yb != c.y1) {
                // The remainder of a negative row is negative in C++, so it is brought into
                // 0..grid-1: on a grid of 8, row -13 gives -5 and then 3, row -16 gives 0.
                EXPECT_EQ(((yb % c.grid) + c.grid) % c.grid, 0) << "band ending at " << yb;
            }
            at = yb;
        }
        EXPECT_EQ(at, c.y1);
    }
}

TEST(Helpers, RowsAreSharedOutOnlyWhileAPictureIsDrawnWithHelpersAndEnoughWork) {
    using Bands = std::vector<std::pair<int, int>>;
    {
        const Workers w(7);
        EXPECT_EQ(bands_of(0, 1000, 1, 1000000), (Bands{{0, 1000}}));  // no picture being drawn
        const SharingRows sharing;
        EXPECT_EQ(bands_of(0, 1000, 1, 100), (Bands{{0, 1000}}));  // too little to share
        // An empty range never calls back, not even with an empty band.
        EXPECT_EQ(bands_of(0, 0, 1, 1000000), Bands{});
        EXPECT_GT(bands_of(0, 1000, 1, 1000000).size(), 1u);
    }
    // The block above has ended, so its Workers and SharingRows are gone; here the work is ample
    // and sharing is on, and only the helpers are lacking.
    const Workers none(0);
    const SharingRows sharing;
    EXPECT_EQ(bands_of(0, 1000, 1, 1000000), (Bands{{0, 1000}}));
}

// Every drawing operation that shares out its rows, large enough to be shared.
Image drawing() {
    Image img = make_image(420, 640);
    Paint sky = Paint::vertical(0, rgb(0x2a1b66), 640, rgb(0x1d5c9e));
    sky.stop(0.55f, rgb(0x4a2f9e));
    // The distance is far below zero everywhere, so the whole canvas counts as inside and the
    // gradient fills each pixel.
    fill_sdf(
        img, {0, 0, 420, 640}, [](float, float) { return -1e6f; }, sky);
    fill_sdf(
        img, {0, 0, 420, 640},
        [](float x, float y) { return std::abs(std::fmod(x * 0.7f + y + 1e5f, 60.0f) - 30.0f) - 15.0f; },
        Paint::solid(rgb(0xffffff, 20)), 9);
    fill_ellipse(img, 210, 350, 300, 280, Paint::radial(210, 350, 300, rgb(0x8f6bff, 70), rgb(0x8f6bff, 0)));
    fill_circle(img, 130, 200, 90, Paint::radial(130, 200, 90, rgb(0xffffff, 40), rgb(0xffffff, 3)), 2);
    stroke_round_rect(img, 20, 30, 380, 580, 40, 12, Paint::linear(0, 0, rgb(0xffd84a), 420, 0, rgb(0xff5f8f)));
    Image sprite = make_image(150, 150);
    fill_circle(sprite, 75, 75, 70, Paint::radial(75, 75, 70, rgb(0xff0000), rgb(0x0000ff, 128)));
    Placement turned;
    turned.cx = 230, turned.cy = 420, turned.w = turned.h = 260, turned.rotation_deg = 17;
    turned.shine = 0.4f;
    draw_image(img, sprite, turned);
    Placement stretched;
    stretched.cx = 210, stretched.cy = 320, stretched.w = 420, stretched.h = 640, stretched.stretch = true;
    stretched.tint = {200, 220, 255, 120};
    draw_image(img, sprite, stretched);
    const Image shadow = shadow_of(sprite, rgb(0x140a3a, 160), 14);
    blit(img, shadow, 40, 60, {255, 255, 255, 200}, true);
    blit(img, sprite, 250, 450);
    return img;
}

TEST(Helpers, DrawingSharedOutGivesThePixelsOfTheCallingThreadAlone) {
    Image alone;
    {
        // The reference picture: sharing is switched on as in the runs below, so the number of
        // helpers is the only thing that differs.
        const Workers w(0);
        const SharingRows sharing;
        alone = drawing();
    }
    for (const int workers : {1, 3, 7}) {
        const Workers w(workers);
        const SharingRows sharing;
        const Image shared = drawing();
        // Compared byte for byte, with no tolerance, so a pixel may not depend on where the bands
        // were cut or which thread drew it.
        EXPECT_TRUE(shared.rgba == alone.rgba) << workers << " helpers";
    }
}

TEST(Helpers, ALargeImageMadeWhileSharingIsClearOrItsFillColour) {
    const Workers w(7);
    const SharingRows sharing;
    const Image clear = make_image(700, 500);
    ASSERT_EQ(clear.rgba.size(), 700u * 500 * 4);
    EXPECT_EQ(std::count(clear.rgba.begin(), clear.rgba.end(), 0), static_cast<long>(clear.rgba.size()));
    const Image filled = make_image(700, 500, {10, 20, 30, 40});
    // Samples the first pixel, (534, 1) and the last, (699, 499). Blue is 30 and differs from the
    // other three channels, so a mixed-up channel order would show.
    for (const int i : {0, 1234, 700 * 500 - 1}) EXPECT_EQ(filled.at(i % 700, i / 700).b, 30);
}

}  // namespace
}  // namespace render
