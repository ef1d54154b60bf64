// The ticks of a trend chart's time axis. The axis runs over point indices,
// and points need not be evenly spaced in time (the first sample comes when
// a curve is added, later ones at the sampling pace, a recording may pause):
// ticks at even index steps would read "0 1 5 9 13". Instead a tick stands
// at each round number of seconds, between the two points whose times
// enclose it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

struct TrendTimeTick {
    double index;     // where on the index axis, between two points
    int64_t seconds;  // the label
};

// Ticks for the points first..last, whose seconds (since the trend began,
// never decreasing) seconds_at gives; about `wanted` of them, at a step of
// 1, 2, 5, 10, 15, 20 or 30 seconds, minutes or hours. Empty when last <
// first; one tick when no time passes.
std::vector<TrendTimeTick> trend_time_ticks(const std::function<int64_t(int)>& seconds_at, int first, int last,
                                            int wanted);
