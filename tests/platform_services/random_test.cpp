#include "platform/random.h"

#include <climits>
#include <cmath>
#include <set>
#include <vector>

#include <gtest/gtest.h>

using platform::Random;

namespace {
std::vector<uint32_t> draws(Random& random, int count) {
    std::vector<uint32_t> out;
    for (int i = 0; i < count; ++i) out.push_back(random.next_u32());
    return out;
}
}  // namespace

TEST(Random, MatchesThePublishedPcg32Sequence) {
    // First outputs of the pcg32 reference demo for seed 42 on stream 54.
    Random random(42);
    EXPECT_EQ(draws(random, 6),
              (std::vector<uint32_t>{0xa15c02b7u, 0x7b47f409u, 0xba1d3330u, 0x83d2f293u, 0xbfa4784bu, 0xcbed606eu}));
}

TEST(Random, SameSeedReplaysTheSameSequence) {
    Random a(2024), b(2024), other(2025);
    const auto first = draws(a, 100);
    EXPECT_EQ(first, draws(b, 100));
    EXPECT_NE(first, draws(other, 100));
    a.seed_with(2024);
    EXPECT_EQ(draws(a, 100), first);
}

TEST(Random, IntRangeExcludesTheUpperBoundAndHitsEveryValue) {
    Random random(7);
    std::set<int> seen;
    for (int i = 0; i < 5000; ++i) {
        const int value = random.range(-2, 3);
        ASSERT_GE(value, -2);
        ASSERT_LT(value, 3);
        seen.insert(value);
    }
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));

    for (int i = 0; i < 100; ++i) EXPECT_EQ(random.range(9, 10), 9);
    EXPECT_EQ(random.range(5, 5), 5);
    EXPECT_EQ(random.range(5, -3), 5);
    for (int i = 0; i < 1000; ++i) EXPECT_LT(random.range(INT_MIN, INT_MAX), INT_MAX);
}

TEST(Random, IntRangeHasNoModuloBias) {
    // 2^32 draws do not split evenly over 3 * 2^30 values: plain modulo would give the lowest
    // third of them half of all results instead of a third.
    Random random(99);
    const int lo = INT_MIN, hi = 1 << 30;  // 3 * 2^30 values
    const int lowest_third_end = INT_MIN + (1 << 30);
    int in_lowest_third = 0;
    const int count = 30000;
    for (int i = 0; i < count; ++i) {
        const int value = random.range(lo, hi);
        ASSERT_LT(value, hi);
        if (value < lowest_third_end) ++in_lowest_third;
    }
    EXPECT_NEAR(static_cast<double>(in_lowest_third) / count, 1.0 / 3.0, 0.02);
}

TEST(Random, FloatRangeIncludesBothBounds) {
    Random random(11);
    float low = 10, high = -10;
    for (int i = 0; i < 20000; ++i) {
        const float value = random.range(-1.5f, 2.5f);
        ASSERT_GE(value, -1.5f);
        ASSERT_LE(value, 2.5f);
        low = std::min(low, value);
        high = std::max(high, value);
    }
    EXPECT_LT(low, -1.49f);
    EXPECT_GT(high, 2.49f);

    // Between two neighbouring floats every draw lands on one bound or the other: both occur.
    const float lo = 1.0f, hi = std::nextafter(1.0f, 2.0f);
    std::set<float> seen;
    for (int i = 0; i < 1000; ++i) seen.insert(random.range(lo, hi));
    EXPECT_EQ(seen, (std::set<float>{lo, hi}));

    EXPECT_EQ(random.range(3.0f, 3.0f), 3.0f);
}
