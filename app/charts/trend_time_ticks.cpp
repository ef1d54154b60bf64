/*
 * Places time-axis ticks at round numbers of seconds: a step is picked from a fixed ladder so that
 * about `wanted` ticks fit the span, then each tick is binary-searched among the points and given
 * a fractional index between the two points whose times enclose it.
 */
#include "charts/trend_time_ticks.h"

#include <algorithm>

namespace {

// Gives the smallest ladder step at or above raw; past a day, raw is rounded up to whole days, so
// 90000 becomes 172800.
int64_t round_step(int64_t raw)
{
    static const int64_t steps[] = {1,    2,    5,    10,   15,    20,    30,    60,    120,    300,
                                    600,  900,  1200, 1800, 3600,  7200,  10800, 21600, 43200, 86400};
    for (int64_t step : steps) {
        if (step >= raw) {
            return step;
        }
    }
    return (raw + 86399) / 86400 * 86400;
}

}  // namespace

std::vector<TrendTimeTick> trend_time_ticks(const std::function<int64_t(int)>& seconds_at, int first, int last,
                                            int wanted)
{
    std::vector<TrendTimeTick> ticks;
    if (last < first) {
        return ticks;
    }
    const int64_t t0 = seconds_at(first);
    const int64_t t1 = seconds_at(last);
    if (t1 <= t0) {
        ticks.push_back({static_cast<double>(first), t0});
        return ticks;
    }
    // The span divided by wanted, rounded up, then laddered: 0 to 95 s with 10 wanted gives (95 +
    // 9) / 10 = 10, and round_step(10) is 10.
    const int64_t step = round_step((t1 - t0 + std::max(wanted, 1) - 1) / std::max(wanted, 1));
    for (int64_t t = (t0 + step - 1) / step * step; t <= t1; t += step) {
        // The first point at or after t.
        int lo = first;
        int hi = last;
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (seconds_at(mid) >= t) {
                hi = mid;
            } else {
                lo = mid + 1;
            }
        }
        const int64_t at = seconds_at(lo);
        double index = lo;
        // With 10 s at index 3 and 20 s at index 4, a tick at 15 s lands at index 3.5.
        if (at > t && lo > first) {
            const int64_t before = seconds_at(lo - 1);
            index = (lo - 1) + static_cast<double>(t - before) / static_cast<double>(at - before);
        }
        ticks.push_back({index, t});
    }
    return ticks;
}
