// AVX2 row kernels of the CPU filter path, for processors without the
// AVX-512 ones. Built with -ffp-contract=off like the rest of the filter
// engine.
#include "filter_rows.h"

#include "sharpen_blur.h"

#include "kernel_path.h"

#include <immintrin.h>

#include <algorithm>

namespace palettor::detail {

namespace {

const bool kAvx2 = __builtin_cpu_supports("avx2");

// The Gaussian weights times 10,000 are integers (see gauss_sobel_row_avx512).
constexpr int kGaussScale = 10000;

}  // namespace

bool avx2_rows()
{
    return kAvx2 && vybase::kernel_path() != vybase::KernelPath::plain;
}

__attribute__((target("avx2"))) void bias_row_avx2(const uint8_t* row, int w, uint8_t* out)
{
    const __m256i bias = _mm256_set1_epi8(static_cast<char>(0x80));
    int x = 0;
    for (; x + 32 <= w; x += 32) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                            _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x)), bias));
    }
    for (; x < w; ++x) {
        out[x] = static_cast<uint8_t>(row[x] ^ 0x80);
    }
}

namespace {

__attribute__((target("avx2"), always_inline)) inline __m256i load(const uint8_t* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

__attribute__((target("avx2"), always_inline)) inline void store(uint8_t* p, __m256i v)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

__attribute__((target("avx2"), always_inline)) inline bool all_lanes(__m256i mask)
{
    return _mm256_movemask_epi8(mask) == -1;
}

// 16 pixels as 16-bit lanes.
__attribute__((target("avx2"), always_inline)) inline __m256i widen(const uint8_t* p)
{
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

__attribute__((target("avx2"), always_inline)) inline __m256i load_words(const int16_t* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// 16 words (0..255 each) to bytes.
__attribute__((target("avx2"), always_inline)) inline void store_bytes(uint8_t* p, __m256i words)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
                     _mm_packus_epi16(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1)));
}

// The highest of 16 words.
__attribute__((target("avx2"), always_inline)) inline int highest_word(__m256i words)
{
    const __m128i high = _mm_max_epu16(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1));
    // The lowest of the complements (the low word; its index follows) is
    // the complement of the highest.
    return 0xFFFF - (_mm_cvtsi128_si32(_mm_minpos_epu16(_mm_xor_si128(high, _mm_set1_epi16(-1)))) & 0xFFFF);
}

// Words of a and b in turn, from the low (half 0) or high quarter of each
// 128-bit lane.
__attribute__((target("avx2"), always_inline)) inline __m256i interleave(int half, __m256i a, __m256i b)
{
    return half ? _mm256_unpackhi_epi16(a, b) : _mm256_unpacklo_epi16(a, b);
}

// The Gaussian of the 16 pixels from x on from the sums of pixels of equal
// weight, as gauss_sobel_row_avx512 takes it.
__attribute__((target("avx2"), always_inline)) inline void gauss_of_groups(__m256i g1, __m256i g2, __m256i g3,
                                                                          __m256i g4, __m256i g5, __m256i g6,
                                                                          __m256i g7, const uint8_t* const rows[5],
                                                                          int x, uint8_t* g)
{
    const __m256i w12 = _mm256_set1_epi32(37 | (147 << 16));
    const __m256i w34 = _mm256_set1_epi32(256 | (262 << 16));
    const __m256i w56 = _mm256_set1_epi32(586 | (952 << 16));
    const __m256i w7 = _mm256_set1_epi32(1502);
    const __m256i zero = _mm256_setzero_si256();
    const __m256 lower = _mm256_set1_ps((1.0f - 2e-6f) / static_cast<float>(kGaussScale));
    const __m256 upper = _mm256_set1_ps((1.0f + 2e-6f) / static_cast<float>(kGaussScale));
    __m256i quotient[2];
    unsigned unsure = 0;  // lanes of the low half, then of the high half
    for (int half = 0; half < 2; ++half) {
        // The halves hold pixels 0-3 and 8-11, and 4-7 and 12-15; the pack
        // below puts them back in order.
        const __m256i e = _mm256_add_epi32(_mm256_add_epi32(_mm256_madd_epi16(interleave(half, g1, g2), w12),
                                                            _mm256_madd_epi16(interleave(half, g3, g4), w34)),
                                           _mm256_add_epi32(_mm256_madd_epi16(interleave(half, g5, g6), w56),
                                                            _mm256_madd_epi16(interleave(half, g7, zero), w7)));
        const __m256 exact = _mm256_cvtepi32_ps(e);
        const __m256i below = _mm256_cvttps_epi32(_mm256_mul_ps(exact, lower));
        const __m256i above = _mm256_cvttps_epi32(_mm256_mul_ps(exact, upper));
        const int differ = _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(below, above))) ^ 0xFF;
        unsure |= static_cast<unsigned>(differ) << (8 * half);
        quotient[half] = below;
    }
    store_bytes(g + x, _mm256_packs_epi32(quotient[0], quotient[1]));
    for (; unsure != 0; unsure &= unsure - 1) {
        const int bit = __builtin_ctz(unsure);
        const int lane = bit & 7;
        const int at = x + 8 * (lane >> 2) + 4 * (bit >> 3) + (lane & 3);
        g[at] = gauss_pixel(rows, at);
    }
}

}  // namespace

// The AVX-512 Sobel, Gaussian sums and Gaussian (see there), 16 pixels a
// step.
__attribute__((target("avx2"))) int sobel_row_avx2(const uint8_t* up, const uint8_t* in, const uint8_t* down, int w,
                                                  uint8_t* s)
{
    __m256i high = _mm256_setzero_si256();
    // The last step overlaps the one before rather than leaving a tail.
    for (int step = 1; step < w - 1; step += 16) {
        const int x = std::min(step, w - 1 - 16);
        const __m256i ul = widen(up + x - 1), uc = widen(up + x), ur = widen(up + x + 1);
        const __m256i il = widen(in + x - 1), ir = widen(in + x + 1);
        const __m256i dl = widen(down + x - 1), dc = widen(down + x), dr = widen(down + x + 1);
        const __m256i hs = _mm256_add_epi16(_mm256_add_epi16(_mm256_sub_epi16(ur, ul), _mm256_sub_epi16(dr, dl)),
                                            _mm256_slli_epi16(_mm256_sub_epi16(ir, il), 1));
        const __m256i vs = _mm256_sub_epi16(_mm256_add_epi16(_mm256_add_epi16(ul, ur), _mm256_slli_epi16(uc, 1)),
                                            _mm256_add_epi16(_mm256_add_epi16(dl, dr), _mm256_slli_epi16(dc, 1)));
        const __m256i v = _mm256_srli_epi16(_mm256_add_epi16(_mm256_abs_epi16(hs), _mm256_abs_epi16(vs)), 3);
        high = _mm256_max_epu16(high, v);
        store_bytes(s + x, v);
    }
    return highest_word(high);
}

__attribute__((target("avx2"))) void gauss_sums_avx2(const uint8_t* row, int w, const GaussSums& to)
{
    // A copy the stores cannot alias, so the pointers stay in registers.
    const GaussSums out = to;
    for (int step = 2; step < w - 2; step += 16) {
        const int x = std::min(step, w - 2 - 16);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.outer + x),
                            _mm256_add_epi16(widen(row + x - 2), widen(row + x + 2)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.inner + x),
                            _mm256_add_epi16(widen(row + x - 1), widen(row + x + 1)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.centre + x), widen(row + x));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.across + x),
                            _mm256_sub_epi16(widen(row + x + 1), widen(row + x - 1)));
    }
}

__attribute__((target("avx2"))) int gauss_sobel_row_avx2(const GaussSums sum_of[5], const uint8_t* const row_of[5],
                                                        int w, uint8_t* g, uint8_t* s, bool edged_only,
                                                        int* edged_steps)
{
    // Copies the stores cannot alias, so the pointers stay in registers.
    const GaussSums sums[5] = {sum_of[0], sum_of[1], sum_of[2], sum_of[3], sum_of[4]};
    const uint8_t* const rows[5] = {row_of[0], row_of[1], row_of[2], row_of[3], row_of[4]};
    __m256i high = _mm256_setzero_si256();
    int edges = 0;
    for (int step = 2; step < w - 2; step += 16) {
        const int x = std::min(step, w - 2 - 16);
        const __m256i up_inner = load_words(sums[1].inner + x), down_inner = load_words(sums[3].inner + x);
        const __m256i up_centre = load_words(sums[1].centre + x), down_centre = load_words(sums[3].centre + x);
        const __m256i hs = _mm256_add_epi16(
            _mm256_add_epi16(load_words(sums[1].across + x), load_words(sums[3].across + x)),
            _mm256_slli_epi16(load_words(sums[2].across + x), 1));
        const __m256i vs = _mm256_sub_epi16(_mm256_add_epi16(up_inner, _mm256_slli_epi16(up_centre, 1)),
                                            _mm256_add_epi16(down_inner, _mm256_slli_epi16(down_centre, 1)));
        const __m256i edge = _mm256_srli_epi16(_mm256_add_epi16(_mm256_abs_epi16(hs), _mm256_abs_epi16(vs)), 3);
        high = _mm256_max_epu16(high, edge);
        store_bytes(s + x, edge);
        const bool edged = !_mm256_testz_si256(edge, edge);
        edges += edged ? 1 : 0;
        if (edged_only && !edged) {
            continue;
        }
        const __m256i g1 = _mm256_add_epi16(load_words(sums[0].outer + x), load_words(sums[4].outer + x));
        const __m256i g2 =
            _mm256_add_epi16(_mm256_add_epi16(load_words(sums[0].inner + x), load_words(sums[4].inner + x)),
                             _mm256_add_epi16(load_words(sums[1].outer + x), load_words(sums[3].outer + x)));
        const __m256i g3 = _mm256_add_epi16(load_words(sums[0].centre + x), load_words(sums[2].outer + x));
        const __m256i g4 = load_words(sums[4].centre + x);
        const __m256i g5 = _mm256_add_epi16(up_inner, down_inner);
        const __m256i g6 =
            _mm256_add_epi16(_mm256_add_epi16(up_centre, down_centre), load_words(sums[2].inner + x));
        const __m256i g7 = load_words(sums[2].centre + x);
        gauss_of_groups(g1, g2, g3, g4, g5, g6, g7, rows, x, g);
    }
    if (edged_steps != nullptr) {
        *edged_steps = edges;
    }
    return highest_word(high);
}

__attribute__((target("avx2"))) int sobel_gauss_edged_row_avx2(const uint8_t* const row_of[5], int w, uint8_t* s,
                                                               uint8_t* g, int* edged_steps)
{
    const uint8_t* const rows[5] = {row_of[0], row_of[1], row_of[2], row_of[3], row_of[4]};
    __m256i high = _mm256_setzero_si256();
    int edges = 0;
    for (int step = 2; step < w - 2; step += 16) {
        const int x = std::min(step, w - 2 - 16);
        // The three middle rows' pixels left of, at and right of each pixel,
        // for the Sobel and, where it finds an edge, the Gaussian.
        __m256i left[3], centre[3], right[3];
        for (int r = 0; r < 3; ++r) {
            left[r] = widen(rows[r + 1] + x - 1);
            centre[r] = widen(rows[r + 1] + x);
            right[r] = widen(rows[r + 1] + x + 1);
        }
        const __m256i hs = _mm256_add_epi16(
            _mm256_add_epi16(_mm256_sub_epi16(right[0], left[0]), _mm256_sub_epi16(right[2], left[2])),
            _mm256_slli_epi16(_mm256_sub_epi16(right[1], left[1]), 1));
        const __m256i vs = _mm256_sub_epi16(
            _mm256_add_epi16(_mm256_add_epi16(left[0], right[0]), _mm256_slli_epi16(centre[0], 1)),
            _mm256_add_epi16(_mm256_add_epi16(left[2], right[2]), _mm256_slli_epi16(centre[2], 1)));
        const __m256i edge = _mm256_srli_epi16(_mm256_add_epi16(_mm256_abs_epi16(hs), _mm256_abs_epi16(vs)), 3);
        high = _mm256_max_epu16(high, edge);
        store_bytes(s + x, edge);
        if (_mm256_testz_si256(edge, edge)) {
            continue;
        }
        ++edges;
        // The pair sums of each row, as gauss_sums_avx2 makes them (the
        // middle rows' from the pixels read above).
        __m256i outer[5], inner[5], middle[5];
        for (int r = 0; r < 5; ++r) {
            outer[r] = _mm256_add_epi16(widen(rows[r] + x - 2), widen(rows[r] + x + 2));
            if (r >= 1 && r <= 3) {
                inner[r] = _mm256_add_epi16(left[r - 1], right[r - 1]);
                middle[r] = centre[r - 1];
            } else {
                inner[r] = _mm256_add_epi16(widen(rows[r] + x - 1), widen(rows[r] + x + 1));
                middle[r] = widen(rows[r] + x);
            }
        }
        gauss_of_groups(_mm256_add_epi16(outer[0], outer[4]),
                        _mm256_add_epi16(_mm256_add_epi16(inner[0], inner[4]), _mm256_add_epi16(outer[1], outer[3])),
                        _mm256_add_epi16(middle[0], outer[2]), middle[4], _mm256_add_epi16(inner[1], inner[3]),
                        _mm256_add_epi16(_mm256_add_epi16(middle[1], middle[3]), inner[2]), middle[2], rows, x, g);
    }
    *edged_steps = edges;
    return highest_word(high);
}

namespace {

// The scaled edge strength (v - sobel_min) * 255 / range of 16 Sobel values
// v (as words, already within [sobel_min, sobel_max] less sobel_min), as
// sharpen_span's exact_quotient takes it: num * floor(2^16 / range) >> 16
// (the factor at most 2^16 - 1) lies at most one below the quotient, which
// the remainder then sets right. num and every product stay below 2^16.
__attribute__((target("avx2"), always_inline)) inline __m256i edge_strength(__m256i inside, __m256i factor,
                                                                           __m256i range)
{
    const __m256i num = _mm256_sub_epi16(_mm256_slli_epi16(inside, 8), inside);
    const __m256i q = _mm256_mulhi_epu16(num, factor);
    const __m256i rest = _mm256_sub_epi16(num, _mm256_mullo_epi16(q, range));
    // rest < 2 range <= 510: a signed comparison; a true one is -1.
    return _mm256_sub_epi16(q, _mm256_cmpgt_epi16(rest, _mm256_sub_epi16(range, _mm256_set1_epi16(1))));
}

}  // namespace

// The AVX-512 sharpen's arithmetic (see there), 32 pixels a step.
__attribute__((target("avx2"))) size_t sharpen_span_avx2(const uint8_t* a, const uint8_t* sobel, const uint8_t* gauss,
                                                        size_t count, int sobel_min, int sobel_max, int k,
                                                        uint8_t* out)
{
    const int range = sobel_max - sobel_min;
    const __m256i low = _mm256_set1_epi8(static_cast<char>(sobel_min));
    const __m256i high = _mm256_set1_epi8(static_cast<char>(sobel_max));
    const __m256i range_words = _mm256_set1_epi16(static_cast<short>(range));
    const __m256i factor = _mm256_set1_epi16(static_cast<short>(std::min(65535, 65536 / range)));
    const __m256i mix = _mm256_set1_epi32(k | ((128 - k) << 16));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i three = _mm256_set1_epi8(3);
    size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m256i p8 = load(a + i);
        const __m256i sob = load(sobel + i);
        // At sobel_min or below the edge strength is 0: tv is p and every
        // mix of p with itself is p, spike or not.
        if (all_lanes(_mm256_cmpeq_epi8(_mm256_max_epu8(sob, low), low))) {
            store(out + i, p8);
            continue;
        }
        const __m256i left = load(a + i - 1);
        const __m256i right = load(a + i + 1);
        const __m256i g8 = load(gauss + i);
        const __m256i inside = _mm256_subs_epu8(_mm256_min_epu8(_mm256_max_epu8(sob, low), high), low);
        // Words in the unpacked order of the bytes, which the pack restores.
        __m256i sharp[2];
        for (int half = 0; half < 2; ++half) {
            const __m256i p = half ? _mm256_unpackhi_epi8(p8, zero) : _mm256_unpacklo_epi8(p8, zero);
            const __m256i g = half ? _mm256_unpackhi_epi8(g8, zero) : _mm256_unpacklo_epi8(g8, zero);
            const __m256i in = half ? _mm256_unpackhi_epi8(inside, zero) : _mm256_unpacklo_epi8(inside, zero);
            const __m256i s = edge_strength(in, factor, range_words);
            const __m256i value = _mm256_srli_epi16(_mm256_mullo_epi16(s, g), 6);
            const __m256i lifted = _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(s, p), 6), p);
            const __m256i tv = _mm256_max_epi16(_mm256_sub_epi16(lifted, value), zero);
            if (k == 64) {
                sharp[half] = _mm256_srli_epi16(_mm256_add_epi16(tv, p), 1);
            } else {
                const __m256i lo = _mm256_srai_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(tv, p), mix), 7);
                const __m256i hi = _mm256_srai_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(tv, p), mix), 7);
                sharp[half] = _mm256_packs_epi32(lo, hi);
            }
        }
        const __m256i sharpened = _mm256_packus_epi16(sharp[0], sharp[1]);
        const __m256i to_left = _mm256_or_si256(_mm256_subs_epu8(p8, left), _mm256_subs_epu8(left, p8));
        const __m256i to_right = _mm256_or_si256(_mm256_subs_epu8(p8, right), _mm256_subs_epu8(right, p8));
        // Not a spike: a neighbour at most 3 away.
        const __m256i kept = _mm256_or_si256(_mm256_cmpeq_epi8(_mm256_subs_epu8(to_left, three), zero),
                                             _mm256_cmpeq_epi8(_mm256_subs_epu8(to_right, three), zero));
        store(out + i, _mm256_blendv_epi8(p8, sharpened, kept));
    }
    return i;
}

namespace {

// As in the AVX-512 blur: blur_row's quotient (value * den + lean) / den is
// value plus lean / den rounded down, where |lean / den| <= 24 and
// 100 <= den <= 2,500. Here a step holds 32 pixels, the even ones in half 0
// and the odd ones in half 1, a word each.

// lean / den from a single-precision division, rounded down; exact for the
// reasons the AVX-512 quotients give. The unpacked halves hold words 0-3
// and 4-7 of each 128-bit lane; the pack puts them back in order.
__attribute__((target("avx2"), always_inline)) inline __m256i quotient_in_singles(__m256i den, __m256i lean)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i sign = _mm256_srai_epi16(lean, 15);
    const __m256 l0 = _mm256_cvtepi32_ps(_mm256_unpacklo_epi16(lean, sign));
    const __m256 l1 = _mm256_cvtepi32_ps(_mm256_unpackhi_epi16(lean, sign));
    const __m256 d0 = _mm256_cvtepi32_ps(_mm256_unpacklo_epi16(den, zero));
    const __m256 d1 = _mm256_cvtepi32_ps(_mm256_unpackhi_epi16(den, zero));
    return _mm256_packs_epi32(_mm256_cvttps_epi32(_mm256_floor_ps(_mm256_div_ps(l0, d0))),
                              _mm256_cvttps_epi32(_mm256_floor_ps(_mm256_div_ps(l1, d1))));
}

// lean / den rounded down where |lean| < 2 den: (lean < 0 ? -1 : 0) +
// (lean >= den) - (lean < -den); a true comparison is -1.
__attribute__((target("avx2"), always_inline)) inline __m256i near_quotient(__m256i den, __m256i lean)
{
    const __m256i up = _mm256_add_epi16(_mm256_add_epi16(_mm256_srai_epi16(lean, 15), _mm256_set1_epi16(1)),
                                        _mm256_cmpgt_epi16(den, lean));
    return _mm256_add_epi16(up, _mm256_cmpgt_epi16(_mm256_sub_epi16(_mm256_setzero_si256(), den), lean));
}

// The quotients of a step's halves: without a division where every |lean|
// lies below twice its den (most steps; in smooth parts of a picture every
// |lean| lies below den, where the quotient is 0, or -1 for a negative
// lean), from -2 to 1 by comparing lean with -den, 0 and den; else by
// division. One test for both kinds of step keeps the branch predictable.
__attribute__((target("avx2"), always_inline)) inline void step_quotients(__m256i den0, __m256i lean0,
                                                                         __m256i den1, __m256i lean1, __m256i* q0,
                                                                         __m256i* q1)
{
    if (!all_lanes(_mm256_and_si256(_mm256_cmpgt_epi16(_mm256_add_epi16(den0, den0), _mm256_abs_epi16(lean0)),
                                    _mm256_cmpgt_epi16(_mm256_add_epi16(den1, den1), _mm256_abs_epi16(lean1))))) {
        *q0 = quotient_in_singles(den0, lean0);
        *q1 = quotient_in_singles(den1, lean1);
        return;
    }
    *q0 = near_quotient(den0, lean0);
    *q1 = near_quotient(den1, lean1);
}

}  // namespace

__attribute__((target("avx2"))) void blur_quotients_avx2(const int16_t den[64], const int16_t lean[64],
                                                        int16_t out[64])
{
    for (int step = 0; step < 64; step += 32) {
        const __m256i d[2] = {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(den + step)),
                              _mm256_loadu_si256(reinterpret_cast<const __m256i*>(den + step + 16))};
        const __m256i l[2] = {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(lean + step)),
                              _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lean + step + 16))};
        __m256i q[2];
        step_quotients(d[0], l[0], d[1], l[1], &q[0], &q[1]);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + step), q[0]);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + step + 16), q[1]);
    }
}

namespace {

// The range weight of a size (|difference|) from two tables. A size
// (|difference|) reads two 16-byte tables, of sizes 0 to 15 and 16 to 31, at
// the size plus 0x70 and plus 0x60: an index with its top bit set reads 0,
// so sizes from 32 on (whose weight is 0, as from 25 on) read 0 in both, and
// a size below 16 reads the larger weight in the first table.
struct BlurWeights {
    __m256i small_sizes;
    __m256i large_sizes;
    __m256i small_offset;
    __m256i large_offset;
};

// The range weights of the differences of a vector of neighbour pairs from
// their centres, and the sum of the pairs' products into lean.
__attribute__((target("avx2"), always_inline)) inline __m256i weigh(const BlurWeights& weights, __m256i pairs,
                                                                   __m256i centres, __m256i* lean)
{
    const __m256i diff = _mm256_subs_epi8(pairs, centres);
    const __m256i size = _mm256_abs_epi8(diff);
    const __m256i weight =
        _mm256_max_epu8(_mm256_shuffle_epi8(weights.small_sizes, _mm256_adds_epu8(size, weights.small_offset)),
                        _mm256_shuffle_epi8(weights.large_sizes, _mm256_adds_epu8(size, weights.large_offset)));
    *lean = _mm256_add_epi16(*lean, _mm256_maddubs_epi16(weight, diff));
    return weight;
}

// Where every difference lies within 14 the weight is 100 - 4 |d| (the
// table's entries one lower lie from 15 on), four times 25 - |d|: lean
// takes the products of the quarters, and the sizes are returned, whose
// sum gives den = 2,500 - 4 sum |d|.
__attribute__((target("avx2"), always_inline)) inline __m256i weigh_linear(__m256i pairs, __m256i centres,
                                                                          __m256i* quarter_lean)
{
    const __m256i diff = _mm256_subs_epi8(pairs, centres);
    const __m256i size = _mm256_abs_epi8(diff);
    *quarter_lean = _mm256_add_epi16(*quarter_lean,
                                     _mm256_maddubs_epi16(_mm256_sub_epi8(_mm256_set1_epi8(25), size), diff));
    return size;
}

// Keeps the compiler from reordering the sums of a step's products into a
// tree, which holds every product at once and spills most of them: the
// sums are taken in order, each product added as it is made.
#define VY_IN_ORDER(a, b) asm("" : "+x"(a), "+x"(b))

// Pair i of the 12 of neighbours of the pixels at + 2i: two columns left
// and right of each row, then the middle column's two rows above and below.
__attribute__((target("avx2"), always_inline)) inline __m256i neighbour_pair(const uint8_t* const rows[5], int at,
                                                                            int i)
{
    if (i < 10) {
        return load(rows[i / 2] + at + (i % 2 == 0 ? -2 : 1));
    }
    const int top = i == 10 ? 0 : 3;
    return _mm256_blendv_epi8(load(rows[top] + at), load(rows[top + 1] + at - 1),
                              _mm256_set1_epi16(static_cast<short>(0xFF00)));
}

// The weight and lean sums of the pixels at + 2i, each one's centre in both
// bytes of its word of centres. Linear: every difference lies within 14.
template <bool Linear>
__attribute__((target("avx2"), always_inline)) inline void half_sums(const BlurWeights& weights,
                                                                    const uint8_t* const rows[5], int at,
                                                                    __m256i centres, __m256i* den, __m256i* lean)
{
    const __m256i ones = _mm256_set1_epi8(1);
    // Two sums of each, added at the end: shorter chains of adds.
    __m256i leans[2] = {_mm256_setzero_si256(), _mm256_setzero_si256()};
    if (Linear) {
        // The sizes of the 24 neighbours, 14 at most each, add up in bytes.
        __m256i sizes[2] = {_mm256_setzero_si256(), _mm256_setzero_si256()};
#pragma GCC unroll 12
        for (int i = 0; i < 12; ++i) {
            const __m256i size = weigh_linear(neighbour_pair(rows, at, i), centres, &leans[i % 2]);
            sizes[i % 2] = _mm256_add_epi8(sizes[i % 2], size);
            VY_IN_ORDER(sizes[i % 2], leans[i % 2]);
        }
        const __m256i size_sum = _mm256_maddubs_epi16(_mm256_add_epi8(sizes[0], sizes[1]), ones);
        *den = _mm256_sub_epi16(_mm256_set1_epi16(2500), _mm256_slli_epi16(size_sum, 2));
        *lean = _mm256_slli_epi16(_mm256_add_epi16(leans[0], leans[1]), 2);
        return;
    }
    __m256i sums[2] = {_mm256_set1_epi16(100), _mm256_setzero_si256()};  // the centre's weight
#pragma GCC unroll 6
    for (int i = 0; i < 12; i += 2) {
        const __m256i left = weigh(weights, neighbour_pair(rows, at, i), centres, &leans[0]);
        const __m256i right = weigh(weights, neighbour_pair(rows, at, i + 1), centres, &leans[1]);
        __m256i& sum = sums[i / 2 % 2];
        sum = _mm256_add_epi16(sum, _mm256_maddubs_epi16(_mm256_add_epi8(left, right), ones));
        VY_IN_ORDER(leans[0], leans[1]);
        VY_IN_ORDER(sum, sum);
    }
    *den = _mm256_add_epi16(sums[0], sums[1]);
    *lean = _mm256_add_epi16(leans[0], leans[1]);
}

#undef VY_IN_ORDER

// The blur of the 32 pixels from x on, as bytes beside their biased centres.
template <bool Linear>
__attribute__((target("avx2"), always_inline)) inline __m256i step_blur(const BlurWeights& weights,
                                                                       const uint8_t* const rows[5], int x,
                                                                       __m256i centre)
{
    // Byte 2i, or 2i + 1, of each 16 into both bytes of word i.
    const __m256i even_twice =
        _mm256_broadcastsi128_si256(_mm_setr_epi8(0, 0, 2, 2, 4, 4, 6, 6, 8, 8, 10, 10, 12, 12, 14, 14));
    const __m256i odd_twice =
        _mm256_broadcastsi128_si256(_mm_setr_epi8(1, 1, 3, 3, 5, 5, 7, 7, 9, 9, 11, 11, 13, 13, 15, 15));
    __m256i den0, lean0, den1, lean1;
    half_sums<Linear>(weights, rows, x, _mm256_shuffle_epi8(centre, even_twice), &den0, &lean0);
    half_sums<Linear>(weights, rows, x + 1, _mm256_shuffle_epi8(centre, odd_twice), &den1, &lean1);
    __m256i q0, q1;
    step_quotients(den0, lean0, den1, lean1, &q0, &q1);
    // The quotients as bytes beside their pixels: the sums lie in 0..255,
    // so bytes add them.
    const __m256i bytes = _mm256_or_si256(_mm256_and_si256(q0, _mm256_set1_epi16(0xFF)), _mm256_slli_epi16(q1, 8));
    return _mm256_add_epi8(_mm256_xor_si256(centre, _mm256_set1_epi8(static_cast<char>(0x80))), bytes);
}

}  // namespace

// The AVX-512 blur's way (see there), 32 pixels a step: the even and the odd
// pixels apart, each word of a vector two neighbours of one pixel, their
// differences from the centre saturated to signed bytes, and their weights
// (100 at most) added two vectors at a time in bytes. The pairs are loaded
// as they are weighed: AVX2 has half the registers. Most steps of a picture
// have every neighbour of each pixel near it, and take less: within one,
// the quotient is -1 or 0, below 0 exactly where the differences from the
// pixel sum below 0 (the window's sum less 25 times the pixel); within 14,
// the weights are 100 - 4 |d|, without the table.
__attribute__((target("avx2"))) void blur_row_avx2(const uint8_t* const rows[5], int w, uint8_t* highest,
                                                  uint8_t* lowest, uint8_t* sums, uint8_t* out)
{
    alignas(32) uint8_t small_sizes[32], large_sizes[32];
    for (int i = 0; i < 16; ++i) {
        small_sizes[i] = small_sizes[i + 16] = static_cast<uint8_t>(range_weight_of<int>(i));
        large_sizes[i] = large_sizes[i + 16] = static_cast<uint8_t>(range_weight_of<int>(i + 16));
    }
    const BlurWeights weights{_mm256_load_si256(reinterpret_cast<const __m256i*>(small_sizes)),
                              _mm256_load_si256(reinterpret_cast<const __m256i*>(large_sizes)),
                              _mm256_set1_epi8(0x70), _mm256_set1_epi8(0x60)};
    // Each column's highest, lowest and sum of its five (biased) pixels, the
    // sum in bytes that wrap: it serves where every difference it adds up
    // lies within one, and their sum within 24. Once for the five steps
    // that read it.
    for (int step = 0; step < w; step += 32) {
        const int x = std::min(step, w - 32);
        __m256i high = load(rows[0] + x);
        __m256i low = high, sum = high;
        for (int r = 1; r < 5; ++r) {
            const __m256i v = load(rows[r] + x);
            high = _mm256_max_epi8(high, v);
            low = _mm256_min_epi8(low, v);
            sum = _mm256_add_epi8(sum, v);
        }
        store(highest + x, high);
        store(lowest + x, low);
        store(sums + x, sum);
    }
    const __m256i one = _mm256_set1_epi8(1);
    const __m256i linear_limit = _mm256_set1_epi8(14);
    for (int step = 2; step < w - 2; step += 32) {
        const int x = std::min(step, w - 2 - 32);
        const __m256i centre = load(rows[2] + x);
        __m256i high = load(highest + x - 2), low = load(lowest + x - 2);
        for (int dx = -1; dx <= 2; ++dx) {
            high = _mm256_max_epi8(high, load(highest + x + dx));
            low = _mm256_min_epi8(low, load(lowest + x + dx));
        }
        // How far each pixel's farthest neighbour lies from it (at most 127).
        const __m256i reach = _mm256_max_epi8(_mm256_subs_epi8(high, centre), _mm256_subs_epi8(centre, low));
        if (_mm256_movemask_epi8(_mm256_cmpgt_epi8(reach, one)) == 0) {
            // The differences sum to the window's sum less 25 times the
            // pixel (the bias drops out); -1 where below 0, added to the
            // pixel as it is.
            __m256i sum = load(sums + x - 2);
            for (int dx = -1; dx <= 2; ++dx) {
                sum = _mm256_add_epi8(sum, load(sums + x + dx));
            }
            const __m256i twice = _mm256_add_epi8(centre, centre), four = _mm256_add_epi8(twice, twice);
            const __m256i eight = _mm256_add_epi8(four, four), sixteen = _mm256_add_epi8(eight, eight);
            const __m256i diffs =
                _mm256_sub_epi8(sum, _mm256_add_epi8(_mm256_add_epi8(sixteen, eight), centre));
            const __m256i down = _mm256_cmpgt_epi8(_mm256_setzero_si256(), diffs);
            store(out + x, _mm256_add_epi8(_mm256_xor_si256(centre, _mm256_set1_epi8(static_cast<char>(0x80))), down));
        } else if (_mm256_movemask_epi8(_mm256_cmpgt_epi8(reach, linear_limit)) == 0) {
            store(out + x, step_blur<true>(weights, rows, x, centre));
        } else {
            store(out + x, step_blur<false>(weights, rows, x, centre));
        }
    }
}

}  // namespace palettor::detail
