// The bot's totals: quantiles between ranks, and a summary of unsorted figures.
#include "app/bot/stats.h"

#include <gtest/gtest.h>

namespace {

using app::bot::quantile;
using app::bot::summarize;

// The place is q * (n - 1). For four values and q = 0.9 that is 2.7, so 3 + 0.7 * (4 - 3) = 3.7.
// An empty list gives 0.
TEST(Quantile, InterpolatesBetweenTheNearestRanks) {
    struct Case {
        std::vector<double> sorted;
        double q, expected;
    } cases[] = {
        {{1, 2, 3, 4}, 0.5, 2.5},
        {{1, 2, 3, 4}, 0.1, 1.3},
        {{1, 2, 3, 4}, 0.9, 3.7},
        {{1, 2, 3, 4}, 0.0, 1},
        {{1, 2, 3, 4}, 1.0, 4},
        {{10, 20, 30}, 0.5, 20},
        {{7}, 0.1, 7},
        {{7}, 0.9, 7},
        {{}, 0.5, 0},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 100}, 0.9, 10},  // a tenth of the way from 0 to 100
    };
    for (const Case& c : cases) EXPECT_NEAR(quantile(c.sorted, c.q), c.expected, 1e-9) << c.q;
}

// Sorted, the figures are 10 to 50: p10 lies at place 0.4, so 10 + 0.4 * 10 = 14, and p90 at 3.6,
// so 46.
TEST(Summarize, SortsFirstAndReportsEveryFigure) {
    const app::bot::Summary s = summarize({40, 10, 30, 20, 50});
    EXPECT_DOUBLE_EQ(s.total, 150);
    EXPECT_DOUBLE_EQ(s.mean, 30);
    EXPECT_DOUBLE_EQ(s.median, 30);
    EXPECT_DOUBLE_EQ(s.p10, 14);
    EXPECT_DOUBLE_EQ(s.p90, 46);
    EXPECT_DOUBLE_EQ(s.min, 10);
    EXPECT_DOUBLE_EQ(s.max, 50);

    // No figures must give a mean of 0, not the NaN of 0 / 0.
    const app::bot::Summary none = summarize({});
    EXPECT_DOUBLE_EQ(none.total, 0);
    EXPECT_DOUBLE_EQ(none.mean, 0);
}

}  // namespace
