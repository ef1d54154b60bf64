// SSE2 row kernels of the CPU filter path: the plain x86-64 path, which
// every x86-64 processor runs. Built with -ffp-contract=off like the rest of
// the filter engine. SSE2 has no byte shuffle, no multiply-add of bytes and
// no word maximum of unsigned values; where the AVX2 kernels use them these
// take the nearest SSE2 instructions, with the same results.
#include "filter_rows.h"

#include "sharpen_blur.h"

#include <algorithm>
#include <atomic>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace palettor::detail {

namespace {

std::atomic<bool> g_sse2_allowed{true};

}  // namespace

void allow_sse2_rows(bool allow)
{
    g_sse2_allowed.store(allow, std::memory_order_relaxed);
}

#if defined(__x86_64__)

bool sse2_rows()
{
    return g_sse2_allowed.load(std::memory_order_relaxed);
}

namespace {

constexpr int kGaussScale = 10000;

inline __m128i load(const uint8_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline void store(uint8_t* p, __m128i v)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

inline bool all_lanes(__m128i mask)
{
    return _mm_movemask_epi8(mask) == 0xFFFF;
}

// 8 pixels as 16-bit lanes.
inline __m128i widen(const uint8_t* p)
{
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
}

inline __m128i load_words(const int16_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline void store_words(int16_t* p, __m128i v)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// 8 words (0..255 each) to bytes.
inline void store_bytes(uint8_t* p, __m128i words)
{
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(words, words));
}

inline __m128i abs_words(__m128i v)
{
    return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v));
}

// The highest of 8 words of 0..32767.
inline int highest_word(__m128i words)
{
    words = _mm_max_epi16(words, _mm_shuffle_epi32(words, _MM_SHUFFLE(1, 0, 3, 2)));
    words = _mm_max_epi16(words, _mm_shuffle_epi32(words, _MM_SHUFFLE(2, 3, 0, 1)));
    words = _mm_max_epi16(words, _mm_srli_epi32(words, 16));
    return _mm_cvtsi128_si32(words) & 0xFFFF;
}

// The Sobel magnitude of 8 pixels from the differences across (right less
// left) of the three rows and the vertical sum's two sides.
inline __m128i sobel_of(__m128i across_up, __m128i across_in, __m128i across_down, __m128i up_side,
                        __m128i down_side)
{
    const __m128i hs = _mm_add_epi16(_mm_add_epi16(across_up, across_down), _mm_slli_epi16(across_in, 1));
    const __m128i vs = _mm_sub_epi16(up_side, down_side);
    return _mm_srli_epi16(_mm_add_epi16(abs_words(hs), abs_words(vs)), 3);
}

// The Gaussian of the 8 pixels from x on from the sums of pixels of equal
// weight, as gauss_sobel_row_avx512 takes it.
inline void gauss_of_groups(__m128i g1, __m128i g2, __m128i g3, __m128i g4, __m128i g5, __m128i g6, __m128i g7,
                            const uint8_t* const rows[5], int x, uint8_t* g)
{
    const __m128i w12 = _mm_set1_epi32(37 | (147 << 16));
    const __m128i w34 = _mm_set1_epi32(256 | (262 << 16));
    const __m128i w56 = _mm_set1_epi32(586 | (952 << 16));
    const __m128i w7 = _mm_set1_epi32(1502);
    const __m128i zero = _mm_setzero_si128();
    const __m128 lower = _mm_set1_ps((1.0f - 2e-6f) / static_cast<float>(kGaussScale));
    const __m128 upper = _mm_set1_ps((1.0f + 2e-6f) / static_cast<float>(kGaussScale));
    __m128i quotient[2];
    unsigned unsure = 0;  // pixels 0-3, then 4-7
    for (int half = 0; half < 2; ++half) {
        auto pairs = [&](__m128i a, __m128i b) {
            return half ? _mm_unpackhi_epi16(a, b) : _mm_unpacklo_epi16(a, b);
        };
        const __m128i e = _mm_add_epi32(
            _mm_add_epi32(_mm_madd_epi16(pairs(g1, g2), w12), _mm_madd_epi16(pairs(g3, g4), w34)),
            _mm_add_epi32(_mm_madd_epi16(pairs(g5, g6), w56), _mm_madd_epi16(pairs(g7, zero), w7)));
        const __m128 exact = _mm_cvtepi32_ps(e);
        const __m128i below = _mm_cvttps_epi32(_mm_mul_ps(exact, lower));
        const __m128i above = _mm_cvttps_epi32(_mm_mul_ps(exact, upper));
        const int differ = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(below, above))) ^ 0xF;
        unsure |= static_cast<unsigned>(differ) << (4 * half);
        quotient[half] = below;
    }
    store_bytes(g + x, _mm_packs_epi32(quotient[0], quotient[1]));
    for (; unsure != 0; unsure &= unsure - 1) {
        const int at = x + __builtin_ctz(unsure);
        g[at] = gauss_pixel(rows, at);
    }
}

}  // namespace

// The AVX2 Sobel, Gaussian sums and Gaussian (see there), 8 pixels a step.
int sobel_row_sse2(const uint8_t* up, const uint8_t* in, const uint8_t* down, int w, uint8_t* s)
{
    __m128i high = _mm_setzero_si128();
    // The last step overlaps the one before rather than leaving a tail.
    for (int step = 1; step < w - 1; step += 8) {
        const int x = std::min(step, w - 1 - 8);
        const __m128i ul = widen(up + x - 1), uc = widen(up + x), ur = widen(up + x + 1);
        const __m128i dl = widen(down + x - 1), dc = widen(down + x), dr = widen(down + x + 1);
        const __m128i v = sobel_of(_mm_sub_epi16(ur, ul), _mm_sub_epi16(widen(in + x + 1), widen(in + x - 1)),
                                   _mm_sub_epi16(dr, dl), _mm_add_epi16(_mm_add_epi16(ul, ur), _mm_slli_epi16(uc, 1)),
                                   _mm_add_epi16(_mm_add_epi16(dl, dr), _mm_slli_epi16(dc, 1)));
        high = _mm_max_epi16(high, v);
        store_bytes(s + x, v);
    }
    return highest_word(high);
}

void gauss_sums_sse2(const uint8_t* row, int w, const GaussSums& to)
{
    // A copy the stores cannot alias, so the pointers stay in registers.
    const GaussSums out = to;
    for (int step = 2; step < w - 2; step += 8) {
        const int x = std::min(step, w - 2 - 8);
        const __m128i left = widen(row + x - 1), right = widen(row + x + 1);
        store_words(out.outer + x, _mm_add_epi16(widen(row + x - 2), widen(row + x + 2)));
        store_words(out.inner + x, _mm_add_epi16(left, right));
        store_words(out.centre + x, widen(row + x));
        store_words(out.across + x, _mm_sub_epi16(right, left));
    }
}

namespace {

// The Gaussian groups of the 8 pixels from x on, from the rows' pair sums
// (FromSums) or from the pixels; the Sobel from either, its middle rows'
// vectors kept for the Gaussian.
template <bool FromSums>
struct SobelGaussStep {
    const GaussSums* sums;
    const uint8_t* const* rows;
    int x;
    __m128i left[5], centre[5], right[5];  // from the pixels: rows 1 to 3 at first

    __m128i words(const int16_t* const GaussSums::*array, int r) const { return load_words(sums[r].*array + x); }

    __m128i sobel()
    {
        if (FromSums) {
            return sobel_of(words(&GaussSums::across, 1), words(&GaussSums::across, 2), words(&GaussSums::across, 3),
                            _mm_add_epi16(words(&GaussSums::inner, 1), _mm_slli_epi16(words(&GaussSums::centre, 1), 1)),
                            _mm_add_epi16(words(&GaussSums::inner, 3), _mm_slli_epi16(words(&GaussSums::centre, 3), 1)));
        }
        for (int r = 1; r < 4; ++r) {
            pixels(r);
        }
        return sobel_of(_mm_sub_epi16(right[1], left[1]), _mm_sub_epi16(right[2], left[2]),
                        _mm_sub_epi16(right[3], left[3]),
                        _mm_add_epi16(_mm_add_epi16(left[1], right[1]), _mm_slli_epi16(centre[1], 1)),
                        _mm_add_epi16(_mm_add_epi16(left[3], right[3]), _mm_slli_epi16(centre[3], 1)));
    }

    void pixels(int r)
    {
        left[r] = widen(rows[r] + x - 1);
        centre[r] = widen(rows[r] + x);
        right[r] = widen(rows[r] + x + 1);
    }

    void gauss(uint8_t* g)
    {
        __m128i outer[5], inner[5], middle[5];
        if (!FromSums) {
            pixels(0);
            pixels(4);
        }
        for (int r = 0; r < 5; ++r) {
            if (FromSums) {
                outer[r] = words(&GaussSums::outer, r);
                inner[r] = words(&GaussSums::inner, r);
                middle[r] = words(&GaussSums::centre, r);
            } else {
                outer[r] = _mm_add_epi16(widen(rows[r] + x - 2), widen(rows[r] + x + 2));
                inner[r] = _mm_add_epi16(left[r], right[r]);
                middle[r] = centre[r];
            }
        }
        gauss_of_groups(_mm_add_epi16(outer[0], outer[4]),
                        _mm_add_epi16(_mm_add_epi16(inner[0], inner[4]), _mm_add_epi16(outer[1], outer[3])),
                        _mm_add_epi16(middle[0], outer[2]), middle[4], _mm_add_epi16(inner[1], inner[3]),
                        _mm_add_epi16(_mm_add_epi16(middle[1], middle[3]), inner[2]), middle[2], rows, x, g);
    }
};

// The Sobel row and the Gaussian of its steps (edged_only: of its steps
// with an edge) of pixels 2 .. w - 3; returns the highest Sobel pixel.
template <bool FromSums>
int sobel_gauss_steps(const GaussSums* sum_of, const uint8_t* const row_of[5], int w, uint8_t* g, uint8_t* s,
                      bool edged_only, int* edged_steps)
{
    // Copies the stores cannot alias, so the pointers stay in registers.
    GaussSums sums[5];
    if (FromSums) {
        std::copy(sum_of, sum_of + 5, sums);
    }
    const uint8_t* const rows[5] = {row_of[0], row_of[1], row_of[2], row_of[3], row_of[4]};
    const __m128i zero = _mm_setzero_si128();
    __m128i high = zero;
    int edges = 0;
    for (int step = 2; step < w - 2; step += 8) {
        SobelGaussStep<FromSums> at{sums, rows, std::min(step, w - 2 - 8), {}, {}, {}};
        const __m128i edge = at.sobel();
        high = _mm_max_epi16(high, edge);
        store_bytes(s + at.x, edge);
        const bool edged = !all_lanes(_mm_cmpeq_epi16(edge, zero));
        edges += edged ? 1 : 0;
        if (edged || !edged_only) {
            at.gauss(g);
        }
    }
    if (edged_steps != nullptr) {
        *edged_steps = edges;
    }
    return highest_word(high);
}

}  // namespace

int gauss_sobel_row_sse2(const GaussSums sums[5], const uint8_t* const rows[5], int w, uint8_t* g, uint8_t* s,
                         bool edged_only, int* edged_steps)
{
    return sobel_gauss_steps<true>(sums, rows, w, g, s, edged_only, edged_steps);
}

int sobel_gauss_edged_row_sse2(const uint8_t* const rows[5], int w, uint8_t* s, uint8_t* g, int* edged_steps)
{
    return sobel_gauss_steps<false>(nullptr, rows, w, g, s, true, edged_steps);
}

namespace {

// lean / den rounded down for 8 words, 100 <= den <= 2,500. Where every
// |lean| lies below twice its den (most steps), from -2 to 1 by comparing
// lean with -den, 0 and den; else from a single-precision division, which
// rounds down exactly as in the AVX2 blur.
inline __m128i floor_quotients(__m128i den, __m128i lean)
{
    const __m128i zero = _mm_setzero_si128();
    if (all_lanes(_mm_cmpgt_epi16(_mm_add_epi16(den, den), abs_words(lean)))) {
        // (lean < 0 ? -1 : 0) + (lean >= den) - (lean < -den); a true comparison is -1.
        const __m128i up =
            _mm_add_epi16(_mm_add_epi16(_mm_srai_epi16(lean, 15), _mm_set1_epi16(1)), _mm_cmpgt_epi16(den, lean));
        return _mm_add_epi16(up, _mm_cmpgt_epi16(_mm_sub_epi16(zero, den), lean));
    }
    const __m128i sign = _mm_srai_epi16(lean, 15);
    __m128i q[2];
    for (int half = 0; half < 2; ++half) {
        const __m128i l = half ? _mm_unpackhi_epi16(lean, sign) : _mm_unpacklo_epi16(lean, sign);
        const __m128i d = half ? _mm_unpackhi_epi16(den, zero) : _mm_unpacklo_epi16(den, zero);
        const __m128 ratio = _mm_div_ps(_mm_cvtepi32_ps(l), _mm_cvtepi32_ps(d));
        const __m128i toward_zero = _mm_cvttps_epi32(ratio);
        // Truncation rounds a negative quotient up: a true comparison is -1.
        q[half] = _mm_add_epi32(toward_zero, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(toward_zero), ratio)));
    }
    return _mm_packs_epi32(q[0], q[1]);
}

// The blur of 8 pixels p (words). Linear: every neighbour lies within 14
// of its pixel, where each weight is 100 - 4 |d| (the weight table's entries
// one lower lie from 15 on), so den = 2500 - 4 sum |d| and lean = 100 sum d
// - 4 sum d |d|; the words wrap on the way, but lean itself fits. Else each
// weight as range_weight_of takes it.
template <bool Linear>
inline __m128i blur_step(const uint8_t* const rows[5], int x, __m128i p)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i hundred = _mm_set1_epi16(100);
    __m128i diffs = zero, sizes = zero, products = zero;  // linear
    __m128i den = hundred, lean = zero;                   // else
    for (int dy = 0; dy < 5; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            if (dy == 2 && dx == 0) {
                continue;
            }
            const __m128i d = _mm_sub_epi16(widen(rows[dy] + x + dx), p);
            const __m128i size = abs_words(d);
            if (Linear) {
                diffs = _mm_add_epi16(diffs, d);
                sizes = _mm_add_epi16(sizes, size);
                products = _mm_add_epi16(products, _mm_mullo_epi16(d, size));
                // Summed in order: a tree of the sums would hold every
                // neighbour's terms at once and spill them.
                asm("" : "+x"(diffs), "+x"(sizes), "+x"(products));
                continue;
            }
            // From 25 on the weight is 0.
            const __m128i capped = _mm_min_epi16(size, _mm_set1_epi16(25));
            __m128i weight = _mm_sub_epi16(hundred, _mm_slli_epi16(capped, 2));
            for (int lower : {15, 18, 20, 23}) {
                weight = _mm_add_epi16(weight, _mm_cmpeq_epi16(capped, _mm_set1_epi16(static_cast<short>(lower))));
            }
            den = _mm_add_epi16(den, weight);
            lean = _mm_add_epi16(lean, _mm_mullo_epi16(d, weight));
            asm("" : "+x"(den), "+x"(lean));
        }
    }
    if (Linear) {
        den = _mm_sub_epi16(_mm_set1_epi16(2500), _mm_slli_epi16(sizes, 2));
        lean = _mm_sub_epi16(_mm_mullo_epi16(diffs, hundred), _mm_slli_epi16(products, 2));
    }
    return _mm_add_epi16(p, floor_quotients(den, lean));
}

}  // namespace

void blur_row_sse2(const uint8_t* const row_of[5], int w, uint8_t* highest, uint8_t* lowest, uint8_t* sums,
                   uint8_t* out)
{
    const uint8_t* const rows[5] = {row_of[0], row_of[1], row_of[2], row_of[3], row_of[4]};
    const __m128i zero = _mm_setzero_si128();
    // Each column's highest, lowest and sum of its five pixels, the sum in
    // bytes that wrap: it serves where every difference it adds up lies
    // within one, and their sum within 24. Once for the five steps that
    // read it.
    for (int step = 0; step < w; step += 16) {
        const int x = std::min(step, w - 16);
        __m128i high = load(rows[0] + x);
        __m128i low = high, sum = high;
        for (int r = 1; r < 5; ++r) {
            const __m128i v = load(rows[r] + x);
            high = _mm_max_epu8(high, v);
            low = _mm_min_epu8(low, v);
            sum = _mm_add_epi8(sum, v);
        }
        store(highest + x, high);
        store(lowest + x, low);
        store(sums + x, sum);
    }
    const __m128i one = _mm_set1_epi8(1);
    const __m128i linear_limit = _mm_set1_epi8(14);
    for (int step = 2; step < w - 2; step += 16) {
        // The last step overlaps the one before rather than leaving a tail.
        const int x = std::min(step, w - 2 - 16);
        __m128i high = load(highest + x - 2), low = load(lowest + x - 2), sum = load(sums + x - 2);
        for (int dx = -1; dx <= 2; ++dx) {
            high = _mm_max_epu8(high, load(highest + x + dx));
            low = _mm_min_epu8(low, load(lowest + x + dx));
            sum = _mm_add_epi8(sum, load(sums + x + dx));
        }
        const __m128i p16 = load(rows[2] + x);
        // How far each pixel's farthest neighbour lies from it.
        const __m128i reach = _mm_max_epu8(_mm_subs_epu8(high, p16), _mm_subs_epu8(p16, low));
        const int near = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_subs_epu8(reach, one), zero));
        // Within one: the differences sum to the window's sum less 25 times
        // the pixel; -1 where below 0, added to the pixel. Written for all
        // 16, then the halves with a pixel farther out written over.
        const __m128i twice = _mm_add_epi8(p16, p16), four = _mm_add_epi8(twice, twice);
        const __m128i eight = _mm_add_epi8(four, four), sixteen = _mm_add_epi8(eight, eight);
        const __m128i diffs = _mm_sub_epi8(sum, _mm_add_epi8(_mm_add_epi8(sixteen, eight), p16));
        store(out + x, _mm_add_epi8(p16, _mm_cmpgt_epi8(zero, diffs)));
        if (near == 0xFFFF) {
            continue;
        }
        const int linear = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_subs_epu8(reach, linear_limit), zero));
        for (int half = 0; half < 2; ++half) {
            const int mask = 0xFF << (8 * half);
            if ((near & mask) == mask) {
                continue;
            }
            const int at = x + 8 * half;
            const __m128i p = half ? _mm_unpackhi_epi8(p16, zero) : _mm_unpacklo_epi8(p16, zero);
            store_bytes(out + at, (linear & mask) == mask ? blur_step<true>(rows, at, p) : blur_step<false>(rows, at, p));
        }
    }
}

// The AVX2 sharpen's arithmetic (see there), 16 pixels a step.
size_t sharpen_span_sse2(const uint8_t* a, const uint8_t* sobel, const uint8_t* gauss, size_t count, int sobel_min,
                         int sobel_max, int k, uint8_t* out)
{
    const int range = sobel_max - sobel_min;
    const __m128i low = _mm_set1_epi8(static_cast<char>(sobel_min));
    const __m128i high = _mm_set1_epi8(static_cast<char>(sobel_max));
    const __m128i range_words = _mm_set1_epi16(static_cast<short>(range));
    const __m128i range_less_one = _mm_set1_epi16(static_cast<short>(range - 1));
    const __m128i factor = _mm_set1_epi16(static_cast<short>(std::min(65535, 65536 / range)));
    const __m128i mix = _mm_set1_epi32(k | ((128 - k) << 16));
    const __m128i zero = _mm_setzero_si128();
    const __m128i three = _mm_set1_epi8(3);
    size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m128i p8 = load(a + i);
        const __m128i sob = load(sobel + i);
        // At sobel_min or below the edge strength is 0 and the output p.
        if (all_lanes(_mm_cmpeq_epi8(_mm_max_epu8(sob, low), low))) {
            store(out + i, p8);
            continue;
        }
        const __m128i left = load(a + i - 1);
        const __m128i right = load(a + i + 1);
        const __m128i g8 = load(gauss + i);
        const __m128i inside = _mm_subs_epu8(_mm_min_epu8(_mm_max_epu8(sob, low), high), low);
        __m128i sharp[2];
        for (int half = 0; half < 2; ++half) {
            const __m128i p = half ? _mm_unpackhi_epi8(p8, zero) : _mm_unpacklo_epi8(p8, zero);
            const __m128i g = half ? _mm_unpackhi_epi8(g8, zero) : _mm_unpacklo_epi8(g8, zero);
            const __m128i in = half ? _mm_unpackhi_epi8(inside, zero) : _mm_unpacklo_epi8(inside, zero);
            // The edge strength as the AVX2 sharpen takes it.
            const __m128i num = _mm_sub_epi16(_mm_slli_epi16(in, 8), in);
            const __m128i q = _mm_mulhi_epu16(num, factor);
            const __m128i rest = _mm_sub_epi16(num, _mm_mullo_epi16(q, range_words));
            const __m128i s = _mm_sub_epi16(q, _mm_cmpgt_epi16(rest, range_less_one));
            const __m128i value = _mm_srli_epi16(_mm_mullo_epi16(s, g), 6);
            const __m128i lifted = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s, p), 6), p);
            const __m128i tv = _mm_max_epi16(_mm_sub_epi16(lifted, value), zero);
            const __m128i lo = _mm_srai_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(tv, p), mix), 7);
            const __m128i hi = _mm_srai_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(tv, p), mix), 7);
            sharp[half] = _mm_packs_epi32(lo, hi);
        }
        const __m128i sharpened = _mm_packus_epi16(sharp[0], sharp[1]);
        const __m128i to_left = _mm_or_si128(_mm_subs_epu8(p8, left), _mm_subs_epu8(left, p8));
        const __m128i to_right = _mm_or_si128(_mm_subs_epu8(p8, right), _mm_subs_epu8(right, p8));
        // Not a spike: a neighbour at most 3 away.
        const __m128i kept = _mm_or_si128(_mm_cmpeq_epi8(_mm_subs_epu8(to_left, three), zero),
                                          _mm_cmpeq_epi8(_mm_subs_epu8(to_right, three), zero));
        store(out + i, _mm_or_si128(_mm_and_si128(kept, sharpened), _mm_andnot_si128(kept, p8)));
    }
    return i;
}

#else

bool sse2_rows()
{
    return false;
}

#endif

}  // namespace palettor::detail
