#include "content/app_icon.h"

#include <gtest/gtest.h>

namespace content {
namespace {

struct IconCase {
    int size;
    bool maskable;
};

class AppIcon : public ::testing::TestWithParam<IconCase> {};

// Every size is square and drawn: opaque in the middle; the plain icon's corners are clear
// (a rounded tile), the maskable icon's are covered (a launcher cuts its own shape).
TEST_P(AppIcon, IsASquareTileOfItsSize) {
    const IconCase c = GetParam();
    const render::Image img = draw_app_icon(c.size, c.maskable);
    ASSERT_EQ(img.w, c.size);
    ASSERT_EQ(img.h, c.size);
    EXPECT_EQ(img.at(c.size / 2, c.size / 2).a, 255);
    EXPECT_EQ(img.at(0, 0).a, c.maskable ? 255 : 0);
    EXPECT_EQ(img.at(c.size - 1, c.size - 1).a, c.maskable ? 255 : 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, AppIcon,
                         ::testing::Values(IconCase{16, false}, IconCase{22, false}, IconCase{32, false},
                                           IconCase{48, false}, IconCase{512, false}, IconCase{192, true},
                                           IconCase{512, true}),
                         [](const ::testing::TestParamInfo<IconCase>& c) {
                             return std::to_string(c.param.size) + (c.param.maskable ? "Maskable" : "Plain");
                         });

// A maskable icon keeps the toon inside the middle circle of 80 % of the side: outside it
// there is only the background, whose colour changes slowly (a gradient and a soft glow).
TEST(AppIconMaskable, KeepsTheToonInsideTheSafeCircle) {
    const int n = 200;
    const render::Image img = draw_app_icon(n, true);
    for (int y = 0; y < n; ++y)
        for (int x = 1; x < n; ++x) {
            const float dx = x + 0.5f - n / 2.0f, dy = y + 0.5f - n / 2.0f;
            if (dx * dx + dy * dy < 0.4f * n * 0.4f * n) continue;
            const platform::Color a = img.at(x - 1, y), b = img.at(x, y);
            const int step = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
            ASSERT_LE(step, 12) << "an edge at " << x << "," << y;
        }
}

TEST(AppIconSizes, AreKeptWithinTheLimits) {
    EXPECT_EQ(draw_app_icon(0).w, 1);
    EXPECT_EQ(draw_app_icon(kMaxIconSize + 1).w, kMaxIconSize);
}

}  // namespace
}  // namespace content
