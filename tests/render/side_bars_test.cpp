// The bars beside a game in a wide window: the colours of the game's edges, darker towards
// the window's edge, and put again only where those colours change.
#include "render/side_bars.h"

#include <gtest/gtest.h>

#include <vector>

#include "render/canvas.h"

using namespace render;

namespace {

struct Put {
    PixelRect r;
    std::vector<uint8_t> rgba;
    platform::Color at(int x, int y) const {
        const uint8_t* p = &rgba[(static_cast<size_t>(y - r.y) * r.w + (x - r.x)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

struct SideBarsTest : ::testing::Test {
    const platform::Placement where = platform::place_game(200, 100);  // the game: 75 wide at x 62
    SideBars bars;
    std::vector<Put> puts;

    void note(const Image& img, PixelRect r) {
        std::vector<uint8_t> part(static_cast<size_t>(r.w) * r.h * 4);
        for (int y = 0; y < r.h; ++y)
            std::copy_n(img.row(r.y + y) + r.x * 4, r.w * 4, &part[static_cast<size_t>(y) * r.w * 4]);
        bars.note(where, r, part.data());
    }
    void put() {
        puts.clear();
        bars.put(where, [&](const PixelRect& r, const uint8_t* rgba) {
            puts.push_back({r, std::vector<uint8_t>(rgba, rgba + static_cast<size_t>(r.w) * r.h * 4)});
        });
    }
    // The pixel the bars put at a window point.
    platform::Color bar_at(int x, int y) const {
        for (const Put& p : puts)
            if (x >= p.r.x && x < p.r.x + p.r.w && y >= p.r.y && y < p.r.y + p.r.h) return p.at(x, y);
        ADD_FAILURE() << "nothing put at " << x << "," << y;
        return {};
    }
    int rows_put() const {
        int rows = 0;
        for (const Put& p : puts) rows += p.r.h;
        return rows;
    }
};

}  // namespace

TEST_F(SideBarsTest, EachBarTakesTheColourOfItsEdgeDarkerTowardsTheWindowsEdge) {
    ASSERT_EQ(where.game.x, 62);
    Image game = make_image(where.game.w, where.game.h, {0, 200, 0, 255});
    for (int y = 0; y < game.h; ++y)
        for (int x = 0; x < game.w; ++x) {
            uint8_t* p = game.row(y) + x * 4;
            if (x < 10) p[0] = 240, p[1] = 0;            // red on the left
            if (x >= game.w - 10) p[2] = 240, p[1] = 0;  // blue on the right
        }
    // A sparkle at the left edge is not the background.
    for (int x = 0; x < 2; ++x) std::fill_n(game.row(50) + x * 4, 3, 255);
    note(game, {0, 0, game.w, game.h});
    put();
    const platform::Color near_left = bar_at(61, 50), far_left = bar_at(0, 50);
    EXPECT_GT(near_left.r, 150);
    EXPECT_LT(near_left.g, 20);
    EXPECT_LT(near_left.b, 20);
    EXPECT_LT(far_left.r, near_left.r);
    const platform::Color near_right = bar_at(137, 50), far_right = bar_at(199, 50);
    EXPECT_GT(near_right.b, 150);
    EXPECT_LT(near_right.r, 20);
    EXPECT_LT(far_right.b, near_right.b);
    EXPECT_EQ(near_right.a, 255);
    EXPECT_EQ(rows_put(), 2 * where.window_h);  // both bars, whole

    // A change inside the game, away from its edges: the bars stay as they are.
    note(game, {30, 0, 10, 100});
    put();
    EXPECT_TRUE(puts.empty());

    // The top of the left edge turns yellow: only rows around it are put again, on the left.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) game.row(y)[x * 4 + 1] = 240;
    note(game, {0, 0, 20, 10});
    put();
    ASSERT_FALSE(puts.empty());
    for (const Put& p : puts) EXPECT_LT(p.r.x, where.game.x);
    EXPECT_LT(rows_put(), where.window_h);
    EXPECT_GT(bar_at(61, 0).g, 60);
}

TEST_F(SideBarsTest, NoBarsNoPixels) {
    const platform::Placement portrait = platform::place_game(540, 960);
    Image game = make_image(540, 960, {10, 20, 30, 255});
    bars.note(portrait, {0, 0, 540, 960}, game.rgba.data());
    bool any = false;
    bars.put(portrait, [&](const PixelRect&, const uint8_t*) { any = true; });
    EXPECT_FALSE(any);
}
