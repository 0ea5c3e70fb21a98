/*
 * Summarizes a set by sorting its copy and picking nearest-rank percentiles. An empty set gives an
 * all-zero Summary with count 0.
 */
#include "Stats.h"

#include <algorithm>
#include <cmath>

namespace {

qint64 nearestRank(const std::vector<qint64> &sorted, double percentile)
{
    // The rank is ceil(p/100·n), clamped to 1..n. For 7 samples, p50 takes the 4th and p99 the
    // 7th.
    const auto rank = size_t(std::ceil(percentile / 100.0 * double(sorted.size())));
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

} // namespace

Summary summarize(std::vector<qint64> samples)
{
    if (samples.empty())
        return {};
    std::sort(samples.begin(), samples.end());
    return {nearestRank(samples, 50), nearestRank(samples, 99), samples.back(),
            int(samples.size())};
}

qint64 median(std::vector<qint64> samples)
{
    return summarize(std::move(samples)).p50;
}
