// The AD-to-palette-index map: dispatch, range setters and the automatic,
// fire-fighting and manual computations.
#include "imaging.h"

#include <algorithm>

namespace palettor::detail {

namespace {

int clamp_index(int index)
{
    return std::clamp(index, 0, kMaxIndex);
}

// The ADs between first and last take the index their value warrants on the
// line from map[first] to `to` at last, rounded towards map[first].
void interpolate(uint16_t* map, int first, int last, int to)
{
    // Integer division truncates towards zero, which is what rounds towards map[first]: from 20 at
    // first 0 to 10 at last 4 gives x=1 → 20 + (-10)/4 = 18, x=2 → 15, x=3 → 13. Neither end is
    // written, and last must lie above first or run is zero.
    const int from = map[first], rise = to - from, run = last - first;
    for (int x = first + 1; x < last; ++x) {
        map[x] = static_cast<uint16_t>(from + (x - first) * rise / run);
    }
}

// Index span of the palette a range [low, high] covers when the automatic
// range [alow, ahigh] lies partly inside it.
void index_span(int low, int high, int alow, int ahigh, int* bottom, int* top, int* span)
{
    *bottom = low < alow ? clamp_index((alow - low) * 163 / (high - low)) : 0;
    *top = kMaxIndex;
    // Example: low 1000, high 2000, alow 1500, ahigh 1800 gives bottom 500*163/1000 = 81, top 163
    // - 200*163/1000 = 131 and span 51. Callers check low < high beforehand, so high - low is
    // never zero here.
    if (ahigh < high) {
        *top = clamp_index(163 - (high - ahigh) * 163 / (high - low));
    }
    *span = std::max(*top - *bottom + 1, 1);
}

// k / (extent / 3000 + 1) in single precision; a non-positive divisor
// (extent at or below -3000) counts as 1.
int band_weight(int count, int extent)
{
    // Example: count 30 with extent 3000 gives divisor 2 and weight 15; with extent 0 the weight
    // stays 30. The float result is truncated towards zero.
    float divisor = static_cast<float>(extent) / 3000.0f + 1.0f;
    if (divisor <= 0.0f) {
        divisor = 1.0f;
    }
    return static_cast<int>(static_cast<float>(count) / divisor);
}

// Pixels left once the ten lowest ADs of the automatic range are taken from
// the untrimmed ones.
int64_t body_pixels(const ScratchVector<uint32_t>& histogram, int alow, int64_t untrimmed)
{
    int64_t body = untrimmed;
    // The upper bound is kept at the last map entry so a range starting near the top never reads
    // past the histogram.
    for (int d = alow; d <= std::min(alow + 9, kMapSize - 1); ++d) {
        body -= histogram[d];
    }
    return body;
}

}  // namespace

// Finds the tallest bin in [alow, ahigh), keeping the first of equal heights, and returns alow
// when the range is empty. With stabilization and a stored peak it moves only a twentieth of the
// way: stored 1000, found 1400 gives 1020. The result is stored in peak_ad_ for the next call,
// where zero means no earlier peak. raw_peak is written at most once, so callers must set it
// beforehand.
int Imaging::eased_peak(int alow, int ahigh, bool stabilization, uint32_t raw_limit, int* raw_peak)
{
    uint32_t largest = 0;
    int peak = alow;
    bool raw_fixed = false;
    for (int d = alow; d < ahigh; ++d) {
        if (histogram_[d] > largest) {
            largest = histogram_[d];
            peak = d;
        }
        // Records the peak the first time the running maximum exceeds raw_limit and the current
        // bin has fallen below half of it, so raw_peak is the first peak that clears the limit,
        // not the global one.
        if (raw_peak && !raw_fixed && largest > raw_limit && 0.5 * largest > histogram_[d]) {
            *raw_peak = peak;
            raw_fixed = true;
        }
    }
    if (stabilization && peak_ad_ != 0) {
        peak = peak_ad_ + (peak - peak_ad_) / 20;
    }
    peak_ad_ = static_cast<uint16_t>(peak);
    return peak;
}

// Callers hold the locks. auto_low_ 0xFFFF with auto_high_ 0 marks statistics that were never
// filled in. Rejecting low >= high is what keeps the later divisions by high - low away from zero.
bool Imaging::check_ranges(const char* function, int low, int high)
{
    if (auto_low_ == 0xFFFF && auto_high_ == 0) {
        IMAGING_LOG(1, function, "can not calculate palette index, because haven't initialized");
        return false;
    }
    if (auto_high_ < auto_low_ || auto_high_ - auto_low_ > 60000) {
        IMAGING_LOG(4, function, "can not calculate palette index, auto imaging range [%d, %d] is error", auto_low_,
                    auto_high_);
        return false;
    }
    if (low >= high) {
        IMAGING_LOG(4, function, "can not calculate palette index, imaging range [%d, %d] is error", low, high);
        return false;
    }
    return true;
}

// Copies the ranges under both locks and releases them before dispatching, because each calc_
// method takes the same locks itself. Manual imaging uses the user range. Mode 1 builds a
// histogram mapping over the user range for fire fighting and over the automatic range otherwise.
// Any other mode uses calc_fire_fighting on the user range or calc_automatic on the automatic
// range. When compute_ is off and the mode is 0, nothing is computed and the call reports success.
bool Imaging::recompute()
{
    const int mode = algorithm_mode();
    if (!compute_ && mode == 0) {
        return true;
    }
    const int type = imaging_type_;
    int low, high, alow, ahigh;
    {
        VyLockGuard map(map_lock_);
        VyLockGuard stats(stats_lock_);
        if (!map || !stats) {
            return false;
        }
        low = range_low_;
        high = range_high_;
        alow = auto_low_;
        ahigh = auto_high_;
    }
    if (type == PALETTOR_IMAGING_MANUAL) {
        return calc_manual(low, high);
    }
    if (mode == 1) {
        return type == PALETTOR_IMAGING_FIRE_FIGHTING ? calc_histogram(low, high) : calc_histogram(alow, ahigh);
    }
    if (type == PALETTOR_IMAGING_FIRE_FIGHTING) {
        return calc_fire_fighting(low, high);
    }
    return calc_automatic(alow, ahigh);
}

// Zero is the "no earlier value" marker in every easing step. Clearing these values makes the next
// automatic computation start fresh instead of creeping from old split points, band sizes or peak.
// smoothed_map_ is not touched.
void Imaging::reset()
{
    VyLockGuard map(map_lock_);
    wide_scene_ = false;
    wide_count_ = narrow_count_ = 0;
    band_i0_ = band_i1_ = 0;
    split_z_ = split_s1_ = split_s2_ = split_s3_ = 0;
    peak_ad_ = 0;
}

// The result of the computation is ignored, so this returns true even when the ranges fail their
// checks.
bool Imaging::auto_adjust()
{
    imaging_type_ = PALETTOR_IMAGING_AUTO;
    reset();
    if (!computes()) {
        return true;
    }
    int alow, ahigh;
    {
        VyLockGuard stats(stats_lock_);
        alow = auto_low_;
        ahigh = auto_high_;
    }
    if (algorithm_mode() == 1) {
        calc_histogram(alow, ahigh);
    } else {
        calc_automatic(alow, ahigh);
    }
    return true;
}

bool Imaging::auto_adjust_fpga(uint16_t low, uint16_t high)
{
    return store_range(PALETTOR_IMAGING_AUTO, low, high);
}

bool Imaging::set_range(uint16_t low, uint16_t high)
{
    return store_range(PALETTOR_IMAGING_MANUAL, low, high);
}

// Fire fighting keeps its type whichever way the range comes in.
bool Imaging::store_range(int type, uint16_t low, uint16_t high)
{
    // The range is stored and recomputed even when the type stays fire fighting, so a manual range
    // sent during fire fighting becomes the fire-fighting range.
    if (imaging_type_ != PALETTOR_IMAGING_FIRE_FIGHTING) {
        imaging_type_ = type;
    }
    {
        VyLockGuard map(map_lock_);
        range_low_ = low;
        range_high_ = high;
    }
    if (computes()) {
        recompute();
    }
    return true;
}

// Both ends are read back under the same lock, so calc_manual sees a consistent pair. No ordering
// is enforced here; a low end set at or above the high end is only rejected by check_ranges, after
// it has been stored.
bool Imaging::set_range_end(bool low_end, uint16_t value)
{
    imaging_type_ = PALETTOR_IMAGING_MANUAL;
    int low, high;
    {
        VyLockGuard map(map_lock_);
        (low_end ? range_low_ : range_high_) = value;
        low = range_low_;
        high = range_high_;
    }
    if (computes()) {
        calc_manual(low, high);
    }
    return true;
}

// Null outputs are skipped. The user range lives under the map lock, while the automatic range and
// threshold below live under the stats lock.
void Imaging::get_range(uint16_t* low, uint16_t* high)
{
    VyLockGuard map(map_lock_);
    if (low) {
        *low = range_low_;
    }
    if (high) {
        *high = range_high_;
    }
}

void Imaging::get_auto_range(uint16_t* low, uint16_t* high)
{
    VyLockGuard stats(stats_lock_);
    if (low) {
        *low = auto_low_;
    }
    if (high) {
        *high = auto_high_;
    }
}

void Imaging::get_ad_threshold(uint16_t* out)
{
    // out must not be null; no check is made.
    VyLockGuard stats(stats_lock_);
    *out = ad_threshold_;
}

void Imaging::set_threshold_fraction(float fraction)
{
    // Stored without taking any lock.
    threshold_fraction_ = fraction;
}

// Builds map_ from present_, which must hold the present ADs in ascending order. ADs up to low get
// fill. Each present AD in (low, high) gets index_of(d, running), capped at top and clamped to [0,
// kMaxIndex]. Absent ADs between present ones are interpolated from the last known index.
// Everything from high upwards ends at top.
template <class IndexOf>
void Imaging::walk_present(int low, int high, int top, uint16_t fill, IndexOf index_of)
{
    std::fill(map_.begin(), map_.begin() + low + 1, fill);
    // Local pointers: the compiler cannot tell that the map's stores leave
    // the members alone and would reload them every step.
    uint16_t* map = map_.data();
    const uint32_t* histogram = histogram_.data();
    const uint32_t cap = height_;
    const uint16_t top_index = static_cast<uint16_t>(clamp_index(top));
    // The running total also counts present ADs at or below low, so index_of sees the share of
    // pixels up to and including d.
    uint64_t running = 0;
    int previous = low;
    int last_index = -1;
    int stopped = -1;
    int last_walked = low;
    // map[previous] holds the index of a present AD, or of low with a
    // present AD at or below it: the absent ADs after it interpolate from it.
    bool known = false;
    for (const uint16_t ad : present_) {
        const int d = ad;
        if (d >= high) {
            stopped = d;
            break;
        }
        // Each AD counts at most height_ pixels, so a single crowded level cannot take the whole
        // cumulative share.
        running += std::min(histogram[d], cap);
        last_walked = d;
        if (d <= low) {
            known = true;
            continue;
        }
        int index = std::min(static_cast<int>(index_of(d, running)), top);
        index = clamp_index(index);
        // Mostly the next AD: one store rather than a loop's set-up.
        if (d != previous + 1) {
            // Without a known AD at or below low, the gap from low up to d takes d's index rather
            // than a line from the fill value.
            if (known) {
                interpolate(map, previous, d, index);
            } else {
                std::fill(map + previous + 1, map + d, static_cast<uint16_t>(index));
            }
        }
        map[d] = static_cast<uint16_t>(index);
        previous = d;
        last_index = index;
        known = true;
    }
    // When no AD above low was mapped, the tail is the top of the palette.
    const uint16_t tail = static_cast<uint16_t>(last_index < 0 ? kMaxIndex : last_index);
    if (stopped >= 0) {
        // Pixels at or above high are painted as the top of the bar: the index
        // of the last AD walked below high can lie far lower when the frame has
        // few levels. With nothing present at or below the last one walked,
        // the ADs up to high keep the fill.
        if (known) {
            interpolate(map, previous, high, top_index);
        } else {
            std::fill(map_.begin() + previous + 1, map_.begin() + high, fill);
        }
        std::fill(map_.begin() + high, map_.end(), top_index);
    } else {
        // ADs below low that were present stay at the fill.
        const int m = std::max(last_walked, low);
        // ADs from the last one walked up to high all take the last index, because no higher AD
        // was present to interpolate towards.
        std::fill(map_.begin() + m, map_.begin() + std::max(m, high), tail);
        std::fill(map_.begin() + high, map_.end(), top_index);
    }
}

// Rewrites the zero-count ADs of [low, high] along the line between the nearest counted ADs on
// either side. low counts as known only when the frame reaches down to it, and high only when the
// frame reaches up to it. Absent ADs before the first known one keep their values. Used after a
// band has been filled one AD at a time.
void Imaging::interpolate_absent(int low, int high)
{
    uint16_t* map = map_.data();
    const uint32_t* histogram = histogram_.data();
    const bool top_known = frame_max_ >= high;
    int known = frame_min_ <= low ? low : -1;
    for (int d = low + 1; d <= high; ++d) {
        // high is judged by the frame maximum, not by its own bin, since the band's end may be
        // counted as present even with no pixels there.
        if (d == high ? !top_known : histogram[d] == 0) {
            continue;
        }
        if (known >= 0 && d > known + 1) {
            interpolate(map, known, d, map[d]);
        }
        known = d;
    }
}

// Below 40 AD the ramp takes one index per AD. Above that it stretches by a quarter, at most to
// 163 indexes. Example: r = 100 gives w = 125, slope 1.25, base 103 + 46 - 125 = 24. ADs below low
// get 24, the range runs 24 to 147, and ADs at or above high get 148. For r = 20, base is 103 + 7
// - 20 = 90 and the range spans 90 to 109.
void Imaging::narrow_mapping(int low, int high)
{
    const int r = high - low;
    int w;
    float slope;
    if (r < 40) {
        w = r;
        slope = 1.0f;
    } else {
        w = std::min(r + r / 4, 163);
        slope = static_cast<float>(w) / static_cast<float>(r);
    }
    const int base = (103 + w * 60 / 163 - w) & 0xFF;
    std::fill(map_.begin(), map_.begin() + low, static_cast<uint16_t>(clamp_index(base)));
    for (int d = low; d < high; ++d) {
        map_[d] = static_cast<uint16_t>(clamp_index(base + static_cast<int>(static_cast<float>(d - low) * slope)));
    }
    std::fill(map_.begin() + high, map_.end(), static_cast<uint16_t>(clamp_index(base + w - 1)));
}

// Exponential average across calls: the first call only seeds the history. Afterwards each entry
// moves a factor of the way towards the new map, and the result is truncated back into map_. With
// factor 1/30, smoothed 30 and a new value 60 give 31.
void Imaging::smooth_map(float factor)
{
    if (smoothed_map_.empty()) {
        smoothed_map_.assign(map_.begin(), map_.end());
        return;
    }
    for (int d = 0; d < kMapSize; ++d) {
        smoothed_map_[d] = smoothed_map_[d] + (static_cast<float>(map_[d]) - smoothed_map_[d]) * factor;
        map_[d] = static_cast<uint16_t>(smoothed_map_[d]);
    }
}

// s1 is the first AD from z up to ahigh that reaches start, or ahigh if none does; the pixels of
// ADs z through s1 leave body. The remainder is split in thirds from the top. s3 is where the
// count from ahigh downwards first reaches a third, and s2 is where the count from s3 - 1
// downwards reaches another third. If the counts never get there, s3 stays at ahigh and s2 at s1.
void Imaging::split_points(int z, int ahigh, int start, int64_t body, int* s1, int* s2, int* s3)
{
    *s1 = ahigh;
    for (int d = z; d <= ahigh; ++d) {
        body -= histogram_[d];
        if (d >= start) {
            *s1 = d;
            break;
        }
    }
    const int64_t third = body / 3;
    int64_t sum = 0;
    *s3 = ahigh;
    for (int d = ahigh; d > *s1; --d) {
        sum += histogram_[d];
        if (sum >= third) {
            *s3 = d;
            break;
        }
    }
    sum = 0;
    *s2 = *s1;
    for (int d = *s3 - 1; d > *s1; --d) {
        sum += histogram_[d];
        if (sum >= third) {
            *s2 = d;
            break;
        }
    }
}

// Every AD is written at out[count], but count only advances for a non-zero bin, so the next AD
// overwrites an absent one. The result is the ascending present ADs with no branch. The return
// value sums bins capped at cap, so cap 0 returns 0, and an empty range leaves present_ empty.
uint64_t Imaging::collect_present(int first, int last, uint32_t cap)
{
    // Written through a local pointer and summed in a register: push_back
    // and a running total kept in the object reload and store every step.
    present_.resize(static_cast<size_t>(std::max(last - first + 1, 0)));
    uint16_t* out = present_.data();
    size_t count = 0;
    uint64_t total = 0;
    for (int d = first; d <= last; ++d) {
        const uint32_t n = histogram_[d];
        out[count] = static_cast<uint16_t>(d);
        count += n != 0 ? 1 : 0;
        total += std::min(n, cap);
    }
    present_.resize(count);
    return total;
}

namespace {

// Counts distinct ADs holding more than one pixel, not pixels, with the bounds clipped to the
// histogram.
int count_above_one(const ScratchVector<uint32_t>& hist, int first, int end)
{
    int k = 0;
    for (int d = std::max(first, 0); d < std::min(end, kMapSize); ++d) {
        k += hist[d] > 1 ? 1 : 0;
    }
    return k;
}

}  // namespace

// Shapes the automatic map in five bands: ten indexes from low to z, then z to s1, s1 to s2, s2 to
// s3, and s3 to high. Band widths come from split points, and band index counts come from how many
// ADs are occupied. In auto mode, split points and the first two band sizes are eased between
// frames. The isotherm overlay runs after both locks are released, because overlay_isotherms takes
// them again.
bool Imaging::calc_automatic(int low, int high)
{
    const char* function = "Imaging::calc_pal_no_of_ad";
    const int mode = algorithm_mode();
    const int type = imaging_type_;
    const bool stabilization = stabilization_;
    {
        VyLockGuard map(map_lock_);
        VyLockGuard stats(stats_lock_);
        if (!map || !stats || !check_ranges(function, low, high)) {
            return false;
        }
        int alow = auto_low_, ahigh = auto_high_;
        const int W = width_, H = height_;
        int64_t trimmed_high = trimmed_high_;
        // trimmed_high is a local copy, so widening it for the bands leaves trimmed_high_
        // unchanged for later frames.
        if (mode == 2) {
            // Bands take the top of the fire table: the palette stops below them.
            VyLockGuard bands(isotherm_lock_);
            for (const IsothermRecord& r : isotherms_) {
                high = std::min<int>(high, r.low);
            }
            // Pixels between the lowered high and the old ahigh join the trimmed count, so body
            // and the thirds in split_points exclude them.
            for (int d = high + 1; d <= ahigh; ++d) {
                trimmed_high += histogram_[d];
            }
            ahigh = std::min(ahigh, high);
            if (high <= low || ahigh < alow) {
                IMAGING_LOG(4, function, "can not calculate palette index, imaging range [%d, %d] is error", low, high);
                return false;
            }
        }

        int raw_peak = alow;
        const int peak = eased_peak(alow, ahigh, stabilization, static_cast<uint32_t>(W / 2), &raw_peak);
        const int64_t body = body_pixels(histogram_, alow, static_cast<int64_t>(W) * H - trimmed_high - trimmed_low_);
        // A frame counts as narrow when the raw peak is within 600 AD of 16384 or the range is at
        // most 255 AD wide.
        const bool narrow = 16384 - raw_peak <= 600 || high - low <= 255;
        if (narrow) {
            ++narrow_count_;
            wide_count_ = 0;
            // wide_scene_ changes only after more than 40 consecutive frames of the other kind.
            // While split_z_ is 0, after a reset or before the first frame, it follows the current
            // frame at once.
            if ((wide_scene_ && narrow_count_ > 40) || split_z_ == 0) {
                wide_scene_ = false;
            }
        } else {
            ++wide_count_;
            narrow_count_ = 0;
            if ((!wide_scene_ && wide_count_ > 40) || split_z_ == 0) {
                wide_scene_ = true;
            }
        }

        const int z = alow + 10;
        // Example: a raw peak at 16384 gives 450, 16000 gives -192 + 450 = 258, and 17000 gives
        // 758, clamped to 600.
        const int offset = std::clamp((raw_peak - 16384) / 2 + 450, 100, 600);
        int s1, s2, s3;
        split_points(z, ahigh, peak + offset, body, &s1, &s2, &s3);
        if (type == PALETTOR_IMAGING_AUTO) {
            // Each split point moves a fortieth of the way per frame: stored 2000 and new 2400
            // give 2010.
            if (split_s1_ != 0) s1 = split_s1_ + (s1 - split_s1_) / 40;
            if (split_s2_ != 0) s2 = split_s2_ + (s2 - split_s2_) / 40;
            if (split_s3_ != 0) s3 = split_s3_ + (s3 - split_s3_) / 40;
        }
        // Ordering z <= s1 <= s2 <= s3 means that when the index lambda reaches a band, d lies
        // strictly above that band's lower edge. Each divisor it uses is therefore positive.
        s1 = std::max(s1, z);
        s2 = std::max(s2, s1);
        s3 = std::max(s3, s2);
        split_z_ = static_cast<uint16_t>(std::min(z, 65535));
        split_s1_ = static_cast<uint16_t>(std::min(s1, 65535));
        split_s2_ = static_cast<uint16_t>(std::min(s2, 65535));
        split_s3_ = static_cast<uint16_t>(std::min(s3, 65535));

        const uint64_t clipped_total = collect_present(alow, ahigh, static_cast<uint32_t>(H));
        // The stored range is the one actually mapped, which in mode 2 may have a lowered high.
        range_low_ = static_cast<uint16_t>(low);
        range_high_ = static_cast<uint16_t>(high);

        // Band 0 is weighted by its AD width. The other bands are weighted by their count of
        // occupied ADs, damped by band_weight as the range widens.
        int w0 = s1 - z;
        int w1 = band_weight(count_above_one(histogram_, s1, s2), s3 - low);
        const int w2 = band_weight(count_above_one(histogram_, s2, s3), high - low);
        const int w3 = band_weight(count_above_one(histogram_, s3, high + 1), high - low);
        if (wide_scene_) {
            w0 /= 4;
            w1 /= 8;
        }
        const int n = w0 + w1 + w2 + w3;

        int bottom, top, span;
        index_span(low, high, alow, ahigh, &bottom, &top, &span);
        // Ten indexes are kept for the ramp below z, and the rest are shared by weight; i3 takes
        // what is left, including rounding. Example: span 164 gives p 154. Weights 40, 20, 20, 20
        // give i0 61, i1 30, i2 30 and i3 164 - 121 - 10 = 33.
        const int p = std::max(span - 10, 0);
        int i0 = 0, i1 = 0, i2 = 0, i3 = 0;
        if (n > 0) {
            i0 = p * w0 / n;
            i1 = p * w1 / n;
            i2 = p * w2 / n;
            if (type == PALETTOR_IMAGING_AUTO) {
                // Eased a quarter of the way per frame and stored as uint8_t.
                if (band_i0_ != 0) i0 = band_i0_ + (i0 - band_i0_) / 4;
                if (band_i1_ != 0) i1 = band_i1_ + (i1 - band_i1_) / 4;
            }
            band_i0_ = static_cast<uint8_t>(i0);
            band_i1_ = static_cast<uint8_t>(i1);
            i3 = std::max(span - i0 - i1 - i2 - 10, 0);
        }

        // Narrow automatic ranges use the fixed ramp, and their band sizes go unused for this
        // frame.
        if (type == PALETTOR_IMAGING_AUTO && high - low <= 162) {
            narrow_mapping(low, high);
        } else {
            walk_present(low, high, top, static_cast<uint16_t>(bottom), [&](int d, uint64_t running) {
                int index;
                if (d <= z) {
                    index = (d - low) * 10 / (z - low);
                } else if (d <= s1) {
                    index = 10 + (d - z) * i0 / (s1 - z);
                } else if (d <= s2) {
                    index = 10 + i0 + (d - s1) * i1 / (s2 - s1);
                } else if (d <= s3) {
                    index = 10 + i0 + i1 + (d - s2) * i2 / (s3 - s2);
                } else {
                    index = 10 + i0 + i1 + i2 + (d - s3) * i3 / (high - s3);
                }
                index += bottom;
                // Mode 2 blends in the cumulative pixel share. If half the capped pixels lie at or
                // below d, share is 81, and with a band index of 100 the result is 0.6*81 +
                // 0.4*100 = 88.
                if (mode == 2 && clipped_total > 0) {
                    const int64_t share = static_cast<int64_t>(running * 163 / clipped_total);
                    index = static_cast<int>(0.6 * static_cast<double>(share) + 0.4 * index);
                }
                return index;
            });
        }
        // Only stabilised mode-2 automatic maps are averaged across frames.
        if (stabilization && mode == 2 && type == PALETTOR_IMAGING_AUTO) {
            smooth_map(1.0f / 30.0f);
        }
    }
    return overlay_isotherms();
}

// Uses the same band scheme as calc_automatic, but with a fixed offset of 450, no raw peak and no
// easing or wide-scene damping. The split points are found on the automatic range and then scaled
// onto the user range.
bool Imaging::calc_fire_fighting(int low, int high)
{
    const char* function = "Imaging::calc_pal_no_of_ad_ff";
    const bool stabilization = stabilization_;
    {
        VyLockGuard map(map_lock_);
        VyLockGuard stats(stats_lock_);
        if (!map || !stats || !check_ranges(function, low, high)) {
            return false;
        }
        const int alow = auto_low_, ahigh = auto_high_;
        const int W = width_, H = height_;
        const int peak = eased_peak(alow, ahigh, stabilization, 0, nullptr);
        const int64_t body =
            body_pixels(histogram_, alow, static_cast<int64_t>(W) * H - trimmed_high_ - trimmed_low_);
        const int z = alow + 10;
        int s1, s2, s3;
        split_points(z, ahigh, peak + 450, body, &s1, &s2, &s3);
        split_z_ = static_cast<uint16_t>(std::min(z, 65535));
        split_s1_ = static_cast<uint16_t>(s1);
        split_s2_ = static_cast<uint16_t>(s2);
        split_s3_ = static_cast<uint16_t>(s3);

        // Only present_ is needed here; index_of ignores the running total, so the capped sum is
        // not used.
        collect_present(alow, ahigh, 0);
        range_low_ = static_cast<uint16_t>(low);
        range_high_ = static_cast<uint16_t>(high);

        // Example: automatic range 1000..3000 onto user range 2000..2500 gives f = 0.25, so s1 =
        // 1800 maps to 2200. An empty automatic range makes f zero and puts every split on low.
        const float f = ahigh > alow ? static_cast<float>(high - low) / static_cast<float>(ahigh - alow) : 0.0f;
        auto scale = [&](int x) { return low + static_cast<int>(static_cast<float>(x - alow) * f); };
        const int zs = scale(z), s1s = scale(s1), s2s = scale(s2), s3s = scale(s3);
        const int w0 = s1s - zs;
        const int w1 = band_weight(count_above_one(histogram_, s1s, s2s), s3s - low);
        const int w2 = band_weight(count_above_one(histogram_, s2s, s3s), high - low);
        const int w3 = band_weight(count_above_one(histogram_, s3s, high + 1), high - low);
        const int n = w0 + w1 + w2 + w3;

        int bottom, top, span;
        index_span(low, high, alow, ahigh, &bottom, &top, &span);
        const int p = std::max(span - 10, 0);
        int i0 = 0, i1 = 0, i2 = 0, i3 = 0;
        if (n > 0) {
            i0 = p * w0 / n;
            i1 = p * w1 / n;
            i2 = p * w2 / n;
            i3 = std::max(span - i0 - i1 - i2 - 10, 0);
        }

        // Unlike calc_automatic, this applies the fixed ramp to any narrow range, whatever the
        // type.
        if (high - low <= 162) {
            narrow_mapping(low, high);
        } else {
            walk_present(low, high, top, 0, [&](int d, uint64_t) {
                int band;
                if (d <= zs) {
                    band = (d - low) * 10 / (zs - low);
                } else if (d <= s1s) {
                    band = 10 + (d - zs) * i0 / (s1s - zs);
                } else if (d <= s2s) {
                    band = 10 + i0 + (d - s1s) * i1 / (s2s - s1s);
                } else if (d <= s3s) {
                    band = 10 + i0 + i1 + (d - s2s) * i2 / (s3s - s2s);
                } else {
                    band = 10 + i0 + i1 + i2 + (d - s3s) * i3 / (high - s3s);
                }
                // The band index is kept to its low 8 bits before walk_present caps it at top.
                return (band + bottom) & 0xFF;
            });
        }
    }
    return overlay_isotherms();
}

// Maps the user range in two linear parts split at a knee h, walking every AD present in the
// frame. Example: low 1000, high 2000, automatic width 100 give h 1100, below 100 and above 900.
// AD 1050 gets 4, and AD 1500 gets 400*154/900 + 9 = 77. When the frame ends at 1800, top is 163 -
// 200*153/900 = 129.
bool Imaging::calc_manual(int low, int high)
{
    if (algorithm_mode() == 1) {
        return calc_histogram(low, high);
    }
    const char* function = "Imaging::calc_pal_no_of_ad_manual";
    {
        VyLockGuard map(map_lock_);
        VyLockGuard stats(stats_lock_);
        if (!map || !stats || !check_ranges(function, low, high)) {
            return false;
        }
        const int alow = auto_low_, ahigh = auto_high_;
        split_z_ = static_cast<uint16_t>(std::min(alow + 10, 65535));
        collect_present(frame_min_, frame_max_, 0);
        range_low_ = static_cast<uint16_t>(low);
        range_high_ = static_cast<uint16_t>(high);
        // The knee h splits the range: ten automatic-range widths of AD take
        // the first nine indexes. A flat frame (automatic range exactly 10 AD)
        // puts h on high, so both divisors are kept at 1 or more.
        const int h = low + static_cast<int>(10.0f * static_cast<float>(high - low) /
                                              static_cast<float>(std::max(ahigh - alow, 1)));
        const int below = std::max(h - low, 1);
        const int above = std::max(high - h, 1);
        int top = kMaxIndex;
        if (frame_max_ < high) {
            top = clamp_index(163 - (high - frame_max_) * 153 / above);
        }
        walk_present(low, high, top, 0, [&](int d, uint64_t) {
            return d <= h ? (d - low) * 9 / below : ((d - h) * 154 / above + 9) & 0xFF;
        });
        // Pixels at or below low are painted as the bottom of the bar, also
        // where the walk found nothing inside the range to end on.
        std::fill(map_.begin(), map_.begin() + low + 1, 0);
    }
    return overlay_isotherms();
}

}  // namespace palettor::detail
