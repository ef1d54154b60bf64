// High/low codec of raw AD planes: the N low bytes, then (run count, high
// byte) pairs whose run counts sum to N. Neighbouring detector values share
// their high byte, so the pairs are few.
#include "basekit.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int kMaxRun = 255;

// Length of the run of equal high bytes that starts at i, at most kMaxRun.
int run_at(const uint16_t* plane, int count, int i)
{
    uint8_t high = static_cast<uint8_t>(plane[i] >> 8);
    int run = 1;
    while (i + run < count && run < kMaxRun && static_cast<uint8_t>(plane[i + run] >> 8) == high) {
        ++run;
    }
    return run;
}

uint64_t pair_count(const uint16_t* plane, int count)
{
    uint64_t pairs = 0;
    for (int i = 0; i < count; i += run_at(plane, count, i)) {
        ++pairs;
    }
    return pairs;
}

void fill_run(const uint8_t* __restrict low, uint16_t high, int run, uint16_t* __restrict out)
{
    for (int k = 0; k < run; ++k) {
        out[k] = static_cast<uint16_t>(high | low[k]);
    }
}

// Fills the runs in order. Runs are short, so where `room` values remain
// from `out` on, a run is written 8 values a step: the values past its end
// are written again by the runs after it.
void fill_runs(const uint8_t* __restrict low, const uint8_t* pairs, uint64_t pair_total, uint16_t* __restrict out,
               int64_t room)
{
    for (uint64_t p = 0; p < pair_total; ++p) {
        const int run = pairs[2 * p];
        const auto high = static_cast<uint16_t>(pairs[2 * p + 1] << 8);
#if defined(__SSE2__)
        const int steps = (run + 7) & ~7;
        if (room >= steps) {
            const __m128i highs = _mm_set1_epi16(static_cast<short>(high));
            for (int k = 0; k < steps; k += 8) {
                const __m128i lows = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(low + k));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k),
                                 _mm_or_si128(_mm_unpacklo_epi8(lows, _mm_setzero_si128()), highs));
            }
        } else {
            fill_run(low, high, run, out);
        }
#else
        fill_run(low, high, run, out);
#endif
        low += run;
        out += run;
        room -= run;
    }
}

}  // namespace

uint32_t vy_high_low_bound(int count)
{
    return count > 0 ? static_cast<uint32_t>(2 * static_cast<uint64_t>(count) - 1) : 0;
}

int vy_high_low_compress(const uint16_t* plane, int count, uint8_t* out, uint32_t* length)
{
    if (plane == nullptr || length == nullptr || count <= 0 ||
        static_cast<uint64_t>(count) * 2 > UINT32_MAX) {
        return VY_ERR_ARGUMENT;
    }
    uint64_t needed = static_cast<uint64_t>(count) + 2 * pair_count(plane, count);
    if (needed >= 2 * static_cast<uint64_t>(count)) {
        return VY_ERR_NOT_SHRINK;
    }
    uint32_t capacity = *length;
    *length = static_cast<uint32_t>(needed);
    if (out == nullptr) {
        return VY_OK;
    }
    if (capacity < needed) {
        return VY_ERR_CAPACITY;
    }
    for (int i = 0; i < count; ++i) {
        out[i] = static_cast<uint8_t>(plane[i] & 0xFF);
    }
    uint8_t* pair = out + count;
    for (int i = 0; i < count;) {
        int run = run_at(plane, count, i);
        *pair++ = static_cast<uint8_t>(run);
        *pair++ = static_cast<uint8_t>(plane[i] >> 8);
        i += run;
    }
    return VY_OK;
}

int vy_high_low_uncompress(uint32_t length, const uint8_t* data, uint16_t* plane, int count)
{
    if (data == nullptr || plane == nullptr || count <= 0) {
        return VY_ERR_ARGUMENT;
    }
    uint64_t n = static_cast<uint64_t>(count);
    if (length < n + 2 || (length - n) % 2 != 0) {
        return VY_ERR_DATA;
    }
    // Check the run counts before writing anything, so a corrupt stream
    // leaves the plane as it was.
    const uint8_t* pairs = data + count;
    uint64_t pair_total = (length - n) / 2;
    uint64_t covered = 0;
    for (uint64_t p = 0; p < pair_total; ++p) {
        uint8_t run = pairs[2 * p];
        if (run == 0) {
            return VY_ERR_DATA;
        }
        covered += run;
        if (covered > n) {
            return VY_ERR_DATA;
        }
    }
    if (covered != n) {
        return VY_ERR_DATA;
    }
    fill_runs(data, pairs, pair_total, plane, count);
    return VY_OK;
}
