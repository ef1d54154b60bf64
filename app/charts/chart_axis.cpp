/*
 * Axis arithmetic for the charts. search_step walks a 1-2-5 ladder of steps until one spans
 * between min_px and max_px pixels. The tick builders then place the first multiple of that step
 * from the low end, with its pixel offset, and list ticks at a fixed pixel spacing up to the high
 * end.
 */
#include "charts/chart_axis.h"

#include "shell/temperature_text.h"

#include <cmath>

namespace {

// The ladder ends here either way: 10^-30 .. 10^30 covers every float range.
constexpr int kLadderLimit = 90;

// Rejects zero, negative, NaN and infinite spacing, so no tick loop divides by zero or steps by
// nothing.
bool usable(float step, float step_px)
{
    return std::isfinite(step) && std::isfinite(step_px) && step > 0.0f && step_px > 0.0f;
}

}  // namespace

double ChartAxis::ladder_step(int n)
{
    static const double kMultiplier[3] = {1.0, 2.0, 5.0};
    // n = 3 * (decade - 1) + m with m in 0..2; decade 1 is step 10.
    const int m = ((n % 3) + 3) % 3;
    // The double modulo keeps m in 0..2 for negative n, where % alone gives a negative remainder.
    // n = -1 gives m 2, decade 0, step 5; n = 4 gives m 1, decade 2, step 200.
    const int decade = (n - m) / 3 + 1;
    return kMultiplier[m] * std::pow(10.0, decade);
}

bool ChartAxis::search_step(double range, int pixels, int min_px, int max_px, double min_range,
                            float& step, int& step_px)
{
    if (!std::isfinite(range) || range < min_range || range <= 0.0 || pixels < 1) {
        return false;
    }
    int n = 0;
    int px = 0;
    double candidate = ladder_step(0);
    // The window min_px..max_px is wider than the ladder's largest ratio
    // (2.5), so the walk only ever moves one way and ends within the limit.
    for (int guard = 0; guard < 2 * kLadderLimit; ++guard) {
        candidate = ladder_step(n);
        const double exact = pixels * candidate / range;
        // Capped before the cast, because a tiny range can push the exact value past int. 1e9
        // still exceeds any max_px, so the walk moves down.
        px = exact >= 1e9 ? 1000000000 : static_cast<int>(exact);
        // Range 1000 on 400 pixels with a window of 40..100: step 10 gives 4 px, then 20 gives 8,
        // 50 gives 20, and 100 gives 40 and stops.
        if (px < min_px && n < kLadderLimit) {
            ++n;
        } else if (px > max_px && n > -kLadderLimit) {
            --n;
        } else {
            break;
        }
    }
    if (px < min_px || px > max_px) {
        return false;  // the ladder ran out: no step of ours fits this range
    }
    step = static_cast<float>(candidate);
    step_px = px;
    return true;
}

void ChartAxis::first_tick(float lo, float step, float step_px, float& value, float& offset)
{
    value = 0.0f;
    offset = 0.0f;
    if (!usable(step, step_px) || !std::isfinite(lo)) {
        return;
    }
    const double v = static_cast<double>(lo) / step;
    const double k = std::trunc(v);
    const double f = v - k;
    // lo 25, step 10, 40 px per step: v is 2.5, k 2, f 0.5. The tick is 30, and trunc(20 - 40) is
    // -20, so it sits 20 pixels in. A lo on a multiple, such as 20, gets tick 30 at 40 pixels.
    if (lo > 0.0f) {
        value = static_cast<float>((k + 1.0) * step);
        offset = std::fabs(std::trunc(std::trunc(f * step_px) - step_px));
    } else {
        // trunc rounds toward zero, so k * step is the multiple at or above lo: lo -25 gives -20
        // at 20 pixels.
        value = static_cast<float>(k * step);
        offset = std::fabs(std::trunc(f * step_px));
    }
}

QVector<AxisTick> ChartAxis::x_ticks(float lo, float hi, float step, float step_px)
{
    QVector<AxisTick> ticks;
    if (!usable(step, step_px) || !std::isfinite(lo) || !std::isfinite(hi)) {
        return ticks;
    }
    float first = 0.0f;
    float offset = 0.0f;
    first_tick(lo, step, step_px, first, offset);
    // A float step is not exact: a tick within rounding of hi still counts.
    const double end = hi + std::fabs(static_cast<double>(step)) * 1e-4;
    for (int i = 0; i < kMaxTicks; ++i) {
        // Each value is computed from the index, so rounding does not build up from tick to tick.
        const double value = first + static_cast<double>(i) * step;
        if (value > end) {
            break;
        }
        AxisTick tick;
        tick.n_offset = static_cast<int>(offset + static_cast<double>(i) * step_px);
        tick.f_value = static_cast<float>(value + step);
        tick.str_label = QString::asprintf("%.0f", value);
        ticks.append(tick);
    }
    return ticks;
}

QVector<AxisTick> ChartAxis::y_ticks(float lo, float hi, float step, int step_px)
{
    QVector<AxisTick> ticks;
    if (!usable(step, static_cast<float>(step_px)) || !std::isfinite(lo) || !std::isfinite(hi)) {
        return ticks;
    }
    double v = static_cast<double>(lo) / step;
    const double k = std::trunc(v);
    const double f = v - k;
    int offset = static_cast<int>(f * step_px);
    if (lo > 0.0f) {
        v += 1.0;
        // The same rule as first_tick with whole pixels: lo 25 gives first tick 30 at |20 - 40| =
        // 20 pixels.
        offset -= step_px;
    }
    offset = std::abs(offset);
    const double first = std::trunc(v) * step;
    const double end = hi + std::fabs(static_cast<double>(step)) * 1e-4;
    for (int i = 0; i < kMaxTicks; ++i) {
        const double value = first + static_cast<double>(i) * step;
        if (value > end) {
            break;
        }
        AxisTick tick;
        tick.n_offset = offset + i * step_px;
        tick.f_value = static_cast<float>(value + step);
        // 30 compares 300 with 300 and prints "30"; 2.5 compares 20 with 25 and prints "2.5".
        const bool whole = std::trunc(value) * 10.0 == std::trunc(value * 10.0);
        tick.str_label = QString::asprintf(whole ? "%.0f" : "%.1f", value);
        ticks.append(tick);
    }
    return ticks;
}

QString ChartAxis::temp_text(float value, double low, double high)
{
    return temperature_text::reading_whole_above_hundred(value, low, high);
}
