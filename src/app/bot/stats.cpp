/*
 * Reduces a list of numbers to a summary, sorting once so quantiles and extremes can be read by
 * position.
 */
#include "app/bot/stats.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace app::bot {

double quantile(const std::vector<double>& sorted, double q) {
    if (sorted.empty()) return 0;
    // For ten values and q = 0.9 the rank is 8.1: sorted[8] plus a tenth of the step to sorted[9].
    const double rank = q * static_cast<double>(sorted.size() - 1);
    const size_t below = static_cast<size_t>(std::floor(rank));
    // Keeps q = 1 inside the list.
    const size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (rank - static_cast<double>(below)) * (sorted[above] - sorted[below]);
}

Summary summarize(std::vector<double> values) {
    if (values.empty()) return {};
    std::sort(values.begin(), values.end());
    Summary s;
    s.total = std::accumulate(values.begin(), values.end(), 0.0);
    s.mean = s.total / static_cast<double>(values.size());
    s.median = quantile(values, 0.5);
    s.p10 = quantile(values, 0.1);
    s.p90 = quantile(values, 0.9);
    s.min = values.front();
    s.max = values.back();
    return s;
}

}  // namespace app::bot
