// The figures of many games in a few numbers: total, mean, the quantiles and the extremes.
#pragma once

#include <vector>

namespace app::bot {

struct Summary {
    double total = 0, mean = 0, median = 0, p10 = 0, p90 = 0, min = 0, max = 0;
};

// Quantile q (0 to 1) of sorted values, interpolated linearly between the two nearest ranks
// (the median of 1, 2, 3, 4 is 2.5); 0 for no values.
double quantile(const std::vector<double>& sorted, double q);

Summary summarize(std::vector<double> values);

}  // namespace app::bot
