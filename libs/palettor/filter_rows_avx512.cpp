// AVX-512 row kernels of the CPU filter path. Built with -ffp-contract=off
// like the rest of the filter engine.
#include "filter_rows.h"

#include "sharpen_blur.h"

#include "intrinsic_warnings.h"
#include "kernel_path.h"

#include <immintrin.h>

#include <algorithm>
#include <atomic>

namespace palettor::detail {

namespace {

const bool kRows = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
const bool kByteLookup = kRows && __builtin_cpu_supports("avx512vbmi");
#if PYRAVUE_HAVE_AVX512FP16
const bool kHalves = kRows && __builtin_cpu_supports("avx512fp16");
#else
// A compiler without half-precision vectors builds the single-precision
// quotients alone.
const bool kHalves = false;
#endif
std::atomic<bool> halves_allowed{true};

// The Gaussian weights times 10,000 are integers; grouped by weight (see
// gauss_sobel_row_avx512).
constexpr int kGaussScale = 10000;

}  // namespace

bool avx512_rows()
{
    return kRows && vybase::kernel_path() == vybase::KernelPath::avx512;
}

bool avx512_byte_lookup()
{
    return kByteLookup && avx512_rows();
}

bool blur_halves()
{
    return kHalves && halves_allowed.load(std::memory_order_relaxed);
}

void allow_blur_halves(bool allow)
{
    halves_allowed.store(allow, std::memory_order_relaxed);
}

uint8_t gauss_pixel(const uint8_t* const rows[5], int x)
{
    float sum = 0.0f;
    for (int dy = 0; dy < 5; ++dy) {
        for (int dx = 0; dx < 5; ++dx) {
            sum = sum + kGaussWeights[dy * 5 + dx] * static_cast<float>(rows[dy][x + dx - 2]);
        }
    }
    return static_cast<uint8_t>(std::min(static_cast<int>(sum), 255));
}

VY_INTRINSIC_WARNINGS_OFF

namespace {

// 32 pixels as 16-bit lanes.
__attribute__((target("avx512f,avx512bw"), always_inline)) inline __m512i widen(const uint8_t* p)
{
    return _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
}

__attribute__((target("avx512f,avx512bw"), always_inline)) inline __m512i load_words(const int16_t* p)
{
    return _mm512_loadu_si512(p);
}

// 32 words (0..255 each, or saturated) to bytes.
__attribute__((target("avx512f,avx512bw"), always_inline)) inline void store_bytes(uint8_t* p, __m512i words)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm512_cvtusepi16_epi8(words));
}

// Words of a and b in turn, from the low (half 0) or high quarter of each
// 128-bit lane.
__attribute__((target("avx512f,avx512bw"), always_inline)) inline __m512i interleave(int half, __m512i a, __m512i b)
{
    return half ? _mm512_unpackhi_epi16(a, b) : _mm512_unpacklo_epi16(a, b);
}

__attribute__((target("avx512f,avx512bw"), always_inline)) inline __m256i half_of(int half, __m512i v)
{
    return half ? _mm512_extracti64x4_epi64(v, 1) : _mm512_castsi512_si256(v);
}

}  // namespace

__attribute__((target("avx512f,avx512bw"))) int sobel_row_avx512(const uint8_t* up, const uint8_t* in,
                                                                const uint8_t* down, int w, uint8_t* s)
{
    __m512i high = _mm512_setzero_si512();
    // The last step overlaps the one before rather than leaving a tail.
    for (int step = 1; step < w - 1; step += 32) {
        const int x = std::min(step, w - 1 - 32);
        const __m512i ul = widen(up + x - 1), uc = widen(up + x), ur = widen(up + x + 1);
        const __m512i il = widen(in + x - 1), ir = widen(in + x + 1);
        const __m512i dl = widen(down + x - 1), dc = widen(down + x), dr = widen(down + x + 1);
        const __m512i hs = _mm512_add_epi16(_mm512_add_epi16(_mm512_sub_epi16(ur, ul), _mm512_sub_epi16(dr, dl)),
                                            _mm512_slli_epi16(_mm512_sub_epi16(ir, il), 1));
        const __m512i vs = _mm512_sub_epi16(_mm512_add_epi16(_mm512_add_epi16(ul, ur), _mm512_slli_epi16(uc, 1)),
                                            _mm512_add_epi16(_mm512_add_epi16(dl, dr), _mm512_slli_epi16(dc, 1)));
        const __m512i v = _mm512_srli_epi16(_mm512_add_epi16(_mm512_abs_epi16(hs), _mm512_abs_epi16(vs)), 3);
        high = _mm512_max_epu16(high, v);
        store_bytes(s + x, v);
    }
    // Words to doublewords (all below 256), then the highest of them.
    return static_cast<int>(_mm512_reduce_max_epi32(_mm512_max_epi32(_mm512_cvtepu16_epi32(half_of(0, high)),
                                                                      _mm512_cvtepu16_epi32(half_of(1, high)))));
}

__attribute__((target("avx512f,avx512bw"))) void gauss_sums_avx512(const uint8_t* row, int w, const GaussSums& to)
{
    // A copy the stores cannot alias, so the pointers stay in registers.
    const GaussSums out = to;
    for (int step = 2; step < w - 2; step += 32) {
        const int x = std::min(step, w - 2 - 32);
        _mm512_storeu_si512(out.outer + x, _mm512_add_epi16(widen(row + x - 2), widen(row + x + 2)));
        _mm512_storeu_si512(out.inner + x, _mm512_add_epi16(widen(row + x - 1), widen(row + x + 1)));
        _mm512_storeu_si512(out.centre + x, widen(row + x));
        _mm512_storeu_si512(out.across + x, _mm512_sub_epi16(widen(row + x + 1), widen(row + x - 1)));
    }
}

namespace {

// The Gaussian of the 32 pixels from x on from the sums of pixels of equal
// weight (see below), in words.
__attribute__((target("avx512f,avx512bw"), always_inline)) inline void gauss_of_groups(
    __m512i g1, __m512i g2, __m512i g3, __m512i g4, __m512i g5, __m512i g6, __m512i g7, const uint8_t* const rows[5],
    int x, uint8_t* g)
{
    const __m512i w12 = _mm512_set1_epi32(37 | (147 << 16));
    const __m512i w34 = _mm512_set1_epi32(256 | (262 << 16));
    const __m512i w56 = _mm512_set1_epi32(586 | (952 << 16));
    const __m512i w7 = _mm512_set1_epi32(1502);
    const __m512i zero = _mm512_setzero_si512();
    const __m512 lower = _mm512_set1_ps((1.0f - 2e-6f) / static_cast<float>(kGaussScale));
    const __m512 upper = _mm512_set1_ps((1.0f + 2e-6f) / static_cast<float>(kGaussScale));
    __m512i quotient[2];
    uint32_t unsure = 0;  // lanes of the low half, then of the high half
    for (int half = 0; half < 2; ++half) {
        // Interleaved pairs: the halves hold pixels 0-3, 8-11, ... and
        // 4-7, 12-15, ...; the pack below puts them back in order.
        const __m512i e = _mm512_add_epi32(
            _mm512_add_epi32(_mm512_madd_epi16(interleave(half, g1, g2), w12), _mm512_madd_epi16(interleave(half, g3, g4), w34)),
            _mm512_add_epi32(_mm512_madd_epi16(interleave(half, g5, g6), w56), _mm512_madd_epi16(interleave(half, g7, zero), w7)));
        // Unsure where the ends truncate differently (below 1 both give
        // 0, as the kernel's positive sum does).
        const __m512 exact = _mm512_cvtepi32_ps(e);
        const __m512i below = _mm512_cvttps_epi32(_mm512_mul_ps(exact, lower));
        const __m512i above = _mm512_cvttps_epi32(_mm512_mul_ps(exact, upper));
        unsure |= static_cast<uint32_t>(_mm512_cmpneq_epi32_mask(below, above)) << (16 * half);
        quotient[half] = below;
    }
    store_bytes(g + x, _mm512_packs_epi32(quotient[0], quotient[1]));
    for (; unsure != 0; unsure &= unsure - 1) {
        const int bit = __builtin_ctz(unsure);
        const int lane = bit & 15;
        const int at = x + 8 * (lane >> 2) + 4 * (bit >> 4) + (lane & 3);
        g[at] = gauss_pixel(rows, at);
    }
}

}  // namespace

// The kernel sums its 25 float products in a fixed order; the result is that
// sum truncated. Here the same products are summed exactly as integers, with
// the weights times 10,000 (37, 147, 256, 262, 586, 952, 1502), pixels of
// equal weight added first. All products are positive, so every partial sum
// of the kernel lies below the total T: its 24 rounded additions are off by
// at most 24 T 2^-24, the products by T 2^-24, the float weights themselves
// by T 2^-24; in all less than 1.6e-6 t, t = E / 10,000. Here the ends
// t (1 - 2e-6) and t (1 + 2e-6) are taken from E by one product each,
// which with its constant rounds by under 2e-7 t: where both truncate
// alike, so does the kernel's sum; the rare pixels where they differ are
// summed as the kernel sums them.
//
// The Sobel of the row comes from the same sums of its three middle rows,
// loaded once for both.
__attribute__((target("avx512f,avx512bw"))) int gauss_sobel_row_avx512(const GaussSums sum_of[5],
                                                                      const uint8_t* const row_of[5], int w,
                                                                      uint8_t* g, uint8_t* s, bool edged_only,
                                                                      int* edged_steps)
{
    // Copies the stores cannot alias, so the pointers stay in registers.
    const GaussSums sums[5] = {sum_of[0], sum_of[1], sum_of[2], sum_of[3], sum_of[4]};
    const uint8_t* const rows[5] = {row_of[0], row_of[1], row_of[2], row_of[3], row_of[4]};
    __m512i high = _mm512_setzero_si512();
    int edges = 0;
    for (int step = 2; step < w - 2; step += 32) {
        const int x = std::min(step, w - 2 - 32);
        const __m512i up_inner = load_words(sums[1].inner + x), down_inner = load_words(sums[3].inner + x);
        const __m512i up_centre = load_words(sums[1].centre + x), down_centre = load_words(sums[3].centre + x);
        // hs = (ur - ul) + 2 (ir - il) + (dr - dl); vs = (ul + 2 uc + ur) - (dl + 2 dc + dr).
        const __m512i hs = _mm512_add_epi16(
            _mm512_add_epi16(load_words(sums[1].across + x), load_words(sums[3].across + x)),
            _mm512_slli_epi16(load_words(sums[2].across + x), 1));
        const __m512i vs = _mm512_sub_epi16(_mm512_add_epi16(up_inner, _mm512_slli_epi16(up_centre, 1)),
                                            _mm512_add_epi16(down_inner, _mm512_slli_epi16(down_centre, 1)));
        const __m512i edge = _mm512_srli_epi16(_mm512_add_epi16(_mm512_abs_epi16(hs), _mm512_abs_epi16(vs)), 3);
        high = _mm512_max_epu16(high, edge);
        store_bytes(s + x, edge);
        const bool edged = _mm512_test_epi16_mask(edge, edge) != 0;
        edges += edged ? 1 : 0;
        if (edged_only && !edged) {
            continue;
        }
        const __m512i g1 = _mm512_add_epi16(load_words(sums[0].outer + x), load_words(sums[4].outer + x));
        const __m512i g2 = _mm512_add_epi16(_mm512_add_epi16(load_words(sums[0].inner + x), load_words(sums[4].inner + x)),
                                            _mm512_add_epi16(load_words(sums[1].outer + x), load_words(sums[3].outer + x)));
        const __m512i g3 = _mm512_add_epi16(load_words(sums[0].centre + x), load_words(sums[2].outer + x));
        const __m512i g4 = load_words(sums[4].centre + x);
        const __m512i g5 = _mm512_add_epi16(up_inner, down_inner);
        const __m512i g6 = _mm512_add_epi16(_mm512_add_epi16(up_centre, down_centre), load_words(sums[2].inner + x));
        const __m512i g7 = load_words(sums[2].centre + x);
        gauss_of_groups(g1, g2, g3, g4, g5, g6, g7, rows, x, g);
    }
    if (edged_steps != nullptr) {
        *edged_steps = edges;
    }
    return static_cast<int>(_mm512_reduce_max_epi32(_mm512_max_epi32(_mm512_cvtepu16_epi32(half_of(0, high)),
                                                                      _mm512_cvtepu16_epi32(half_of(1, high)))));
}

__attribute__((target("avx512f,avx512bw"))) int sobel_gauss_edged_row_avx512(const uint8_t* const row_of[5], int w,
                                                                            uint8_t* s, uint8_t* g,
                                                                            int* edged_steps)
{
    const uint8_t* const rows[5] = {row_of[0], row_of[1], row_of[2], row_of[3], row_of[4]};
    __m512i high = _mm512_setzero_si512();
    int edges = 0;
    for (int step = 2; step < w - 2; step += 32) {
        const int x = std::min(step, w - 2 - 32);
        // The three middle rows' pixels left of, at and right of each pixel,
        // for the Sobel and, where it finds an edge, the Gaussian.
        __m512i left[3], centre[3], right[3];
        for (int r = 0; r < 3; ++r) {
            left[r] = widen(rows[r + 1] + x - 1);
            centre[r] = widen(rows[r + 1] + x);
            right[r] = widen(rows[r + 1] + x + 1);
        }
        const __m512i hs = _mm512_add_epi16(
            _mm512_add_epi16(_mm512_sub_epi16(right[0], left[0]), _mm512_sub_epi16(right[2], left[2])),
            _mm512_slli_epi16(_mm512_sub_epi16(right[1], left[1]), 1));
        const __m512i vs = _mm512_sub_epi16(
            _mm512_add_epi16(_mm512_add_epi16(left[0], right[0]), _mm512_slli_epi16(centre[0], 1)),
            _mm512_add_epi16(_mm512_add_epi16(left[2], right[2]), _mm512_slli_epi16(centre[2], 1)));
        const __m512i edge = _mm512_srli_epi16(_mm512_add_epi16(_mm512_abs_epi16(hs), _mm512_abs_epi16(vs)), 3);
        high = _mm512_max_epu16(high, edge);
        store_bytes(s + x, edge);
        if (_mm512_test_epi16_mask(edge, edge) == 0) {
            continue;
        }
        ++edges;
        // The pair sums of each row, as gauss_sums_avx512 makes them (the
        // middle rows' from the pixels read above).
        __m512i outer[5], inner[5], middle[5];
        for (int r = 0; r < 5; ++r) {
            outer[r] = _mm512_add_epi16(widen(rows[r] + x - 2), widen(rows[r] + x + 2));
            if (r >= 1 && r <= 3) {
                inner[r] = _mm512_add_epi16(left[r - 1], right[r - 1]);
                middle[r] = centre[r - 1];
            } else {
                inner[r] = _mm512_add_epi16(widen(rows[r] + x - 1), widen(rows[r] + x + 1));
                middle[r] = widen(rows[r] + x);
            }
        }
        gauss_of_groups(_mm512_add_epi16(outer[0], outer[4]),
                        _mm512_add_epi16(_mm512_add_epi16(inner[0], inner[4]), _mm512_add_epi16(outer[1], outer[3])),
                        _mm512_add_epi16(middle[0], outer[2]), middle[4], _mm512_add_epi16(inner[1], inner[3]),
                        _mm512_add_epi16(_mm512_add_epi16(middle[1], middle[3]), inner[2]), middle[2], rows, x, g);
    }
    *edged_steps = edges;
    return static_cast<int>(_mm512_reduce_max_epi32(_mm512_max_epi32(_mm512_cvtepu16_epi32(half_of(0, high)),
                                                                      _mm512_cvtepu16_epi32(half_of(1, high)))));
}

__attribute__((target("avx512f,avx512bw,avx512vbmi"))) size_t sharpen_span_avx512(const uint8_t* a,
                                                                                  const uint8_t* sobel,
                                                                                  const uint8_t* gauss, size_t count,
                                                                                  const uint8_t s_of_sobel[256],
                                                                                  int k, uint8_t* out)
{
    const __m512i t0 = _mm512_loadu_si512(s_of_sobel);
    const __m512i t1 = _mm512_loadu_si512(s_of_sobel + 64);
    const __m512i t2 = _mm512_loadu_si512(s_of_sobel + 128);
    const __m512i t3 = _mm512_loadu_si512(s_of_sobel + 192);
    const __m512i mix = _mm512_set1_epi32(k | ((128 - k) << 16));
    const __m512i zero = _mm512_setzero_si512();
    const __m512i three = _mm512_set1_epi8(3);
    // The table rises with the Sobel value: up to `still` it gives 0.
    int still = 0;
    while (still < 255 && s_of_sobel[still + 1] == 0) {
        ++still;
    }
    const __m512i still_bytes = _mm512_set1_epi8(static_cast<char>(still));
    size_t i = 0;
    for (; i + 64 <= count; i += 64) {
        const __m512i p8 = _mm512_loadu_si512(a + i);
        const __m512i sob = _mm512_loadu_si512(sobel + i);
        if (_mm512_cmpgt_epu8_mask(sob, still_bytes) == 0) {
            // No edge strength: tv is p and every mix of p with itself is p,
            // spike or not.
            _mm512_storeu_si512(out + i, p8);
            continue;
        }
        const __m512i left = _mm512_loadu_si512(a + i - 1);
        const __m512i right = _mm512_loadu_si512(a + i + 1);
        const __m512i g8 = _mm512_loadu_si512(gauss + i);
        const __m512i s8 = _mm512_mask_blend_epi8(_mm512_movepi8_mask(sob), _mm512_permutex2var_epi8(t0, sob, t1),
                                                  _mm512_permutex2var_epi8(t2, sob, t3));
        // Words in the unpacked order of the bytes, which the pack restores.
        __m512i sharp[2];
        for (int half = 0; half < 2; ++half) {
            const __m512i p = half ? _mm512_unpackhi_epi8(p8, zero) : _mm512_unpacklo_epi8(p8, zero);
            const __m512i s = half ? _mm512_unpackhi_epi8(s8, zero) : _mm512_unpacklo_epi8(s8, zero);
            const __m512i g = half ? _mm512_unpackhi_epi8(g8, zero) : _mm512_unpacklo_epi8(g8, zero);
            // sharpen_span's float steps are exact here: with depth = s / 64,
            // value = s * g >> 6 and tv = max(0, (s * p >> 6) + p - value).
            const __m512i value = _mm512_srli_epi16(_mm512_mullo_epi16(s, g), 6);
            const __m512i lifted = _mm512_add_epi16(_mm512_srli_epi16(_mm512_mullo_epi16(s, p), 6), p);
            const __m512i tv = _mm512_max_epi16(_mm512_sub_epi16(lifted, value), zero);
            if (k == 64) {
                // The usual strength: (tv * 64 + p * 64) >> 7 is their mean.
                sharp[half] = _mm512_srli_epi16(_mm512_add_epi16(tv, p), 1);
            } else {
                const __m512i lo = _mm512_srai_epi32(_mm512_madd_epi16(_mm512_unpacklo_epi16(tv, p), mix), 7);
                const __m512i hi = _mm512_srai_epi32(_mm512_madd_epi16(_mm512_unpackhi_epi16(tv, p), mix), 7);
                sharp[half] = _mm512_packs_epi32(lo, hi);
            }
        }
        // All words lie in 0 .. 2^15: the signed pack saturates as the kernel clamps.
        const __m512i sharpened = _mm512_packus_epi16(sharp[0], sharp[1]);
        const __m512i to_left = _mm512_or_si512(_mm512_subs_epu8(p8, left), _mm512_subs_epu8(left, p8));
        const __m512i to_right = _mm512_or_si512(_mm512_subs_epu8(p8, right), _mm512_subs_epu8(right, p8));
        const __mmask64 spike = _mm512_cmpgt_epu8_mask(to_left, three) & _mm512_cmpgt_epu8_mask(to_right, three);
        _mm512_storeu_si512(out + i, _mm512_mask_blend_epi8(spike, sharpened, p8));
    }
    return i;
}

namespace {

// blur_row's quotient (value * den + lean) / den for 32 pixels in words is
// value plus lean / den rounded down, where |lean / den| <= 24 (a mean of
// differences that weigh nothing from 25 on) and 100 <= den <= 2,500 (the
// centre weighs 100).

// lean / den from a single-precision division, rounded down: a whole
// quotient divides exactly, and any other lies at least 1 / den >= 4e-4 from
// a whole number, far beyond the division's rounding (24 * 2^-24). The
// halves hold bytes 0-7 and 8-15 of each 128-bit lane; the pack puts them
// back in order.
__attribute__((target("avx512f,avx512bw"), always_inline)) inline __m512i quotient_in_singles(__m512i den,
                                                                                               __m512i lean)
{
    const __m512i zero = _mm512_setzero_si512();
    const __m512i sign = _mm512_srai_epi16(lean, 15);
    __m512i part[2];
    for (int half = 0; half < 2; ++half) {
        const __m512 l = _mm512_cvtepi32_ps(interleave(half, lean, sign));
        const __m512 d = _mm512_cvtepi32_ps(interleave(half, den, zero));
        part[half] = _mm512_cvt_roundps_epi32(_mm512_div_ps(l, d), _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
    }
    return _mm512_packs_epi32(part[0], part[1]);
}

// Whether every |lean| of a step's two halves lies below its den (in smooth
// parts of a picture, most steps): then each quotient is 0, or -1 for a
// negative lean, and no division is needed.
__attribute__((target("avx512f,avx512bw"), always_inline)) inline bool small_leans(const __m512i den[2],
                                                                                  const __m512i lean[2])
{
    return (_mm512_cmplt_epi16_mask(_mm512_abs_epi16(lean[0]), den[0]) &
            _mm512_cmplt_epi16_mask(_mm512_abs_epi16(lean[1]), den[1])) == 0xFFFFFFFFu;
}

// Where every |lean| of a step lies below twice its den (most steps that are
// not small): the quotients, from -2 to 1, by comparing lean with -den, 0
// and den, in q.
__attribute__((target("avx512f,avx512bw"), always_inline)) inline bool near_quotients(const __m512i den[2],
                                                                                     const __m512i lean[2],
                                                                                     __m512i q[2])
{
    if ((_mm512_cmplt_epi16_mask(_mm512_abs_epi16(lean[0]), _mm512_add_epi16(den[0], den[0])) &
         _mm512_cmplt_epi16_mask(_mm512_abs_epi16(lean[1]), _mm512_add_epi16(den[1], den[1]))) != 0xFFFFFFFFu) {
        return false;
    }
    const __m512i one = _mm512_set1_epi16(1);
    for (int half = 0; half < 2; ++half) {
        const __m512i below = _mm512_srai_epi16(lean[half], 15);
        const __m512i up = _mm512_mask_add_epi16(below, _mm512_cmpge_epi16_mask(lean[half], den[half]), below, one);
        q[half] = _mm512_mask_sub_epi16(
            up, _mm512_cmplt_epi16_mask(lean[half], _mm512_sub_epi16(_mm512_setzero_si512(), den[half])), up, one);
    }
    return true;
}

}  // namespace

__attribute__((target("avx512f,avx512bw"))) void blur_quotients_avx512(const int16_t den[64], const int16_t lean[64],
                                                                      int16_t out[64])
{
    const __m512i d[2] = {_mm512_loadu_si512(den), _mm512_loadu_si512(den + 32)};
    const __m512i l[2] = {_mm512_loadu_si512(lean), _mm512_loadu_si512(lean + 32)};
    __m512i q[2];
    if (small_leans(d, l)) {
        q[0] = _mm512_srai_epi16(l[0], 15);
        q[1] = _mm512_srai_epi16(l[1], 15);
    } else if (!near_quotients(d, l, q)) {
        q[0] = quotient_in_singles(d[0], l[0]);
        q[1] = quotient_in_singles(d[1], l[1]);
    }
    _mm512_storeu_si512(out, q[0]);
    _mm512_storeu_si512(out + 32, q[1]);
}

namespace {

// The sums of 64 pixels from x on, kept for the quotients.
struct BlurSums {
    __m512i den[2];
    __m512i lean[2];
};

using BlurQuotients = void (*)(const uint8_t* centre, const BlurSums* sums, const int* xs, int count, uint8_t* out);

// The 64 pixels of each step from their sums: half 0 holds the even pixels
// and half 1 the odd ones, a word each.
__attribute__((target("avx512f,avx512bw"))) void quotients_in_singles(const uint8_t* centre, const BlurSums* sums,
                                                                     const int* xs, int count, uint8_t* out)
{
    const __m512i low_bytes = _mm512_set1_epi16(0xFF);
    for (int i = 0; i < count; ++i) {
        const __m512i even = quotient_in_singles(sums[i].den[0], sums[i].lean[0]);
        const __m512i odd = quotient_in_singles(sums[i].den[1], sums[i].lean[1]);
        // The quotients as bytes beside their pixels: the sums lie in
        // 0..255, so bytes add them.
        const __m512i q = _mm512_or_si512(_mm512_and_si512(even, low_bytes), _mm512_slli_epi16(odd, 8));
        const __m512i value =
            _mm512_xor_si512(_mm512_loadu_si512(centre + xs[i]), _mm512_set1_epi8(static_cast<char>(0x80)));
        _mm512_storeu_si512(out + xs[i], _mm512_add_epi8(value, q));
    }
}

#if PYRAVUE_HAVE_AVX512FP16
// An estimate of lean / den in half precision, 32 words at once: the
// conversions, the reciprocal and the product are each off by under 2^-10
// relative, in all below 0.003 of the quotient, so below 0.1.
__attribute__((target("avx512f,avx512bw,avx512fp16"), always_inline)) inline __m512i estimate_in_halves(
    __m512i den, __m512i lean)
{
    const __m512h ratio = _mm512_mul_ph(_mm512_cvtepi16_ph(lean), _mm512_rcp_ph(_mm512_cvtepu16_ph(den)));
    return _mm512_cvt_roundph_epi16(ratio, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
}

// value plus an estimate q at most one off, set right by the remainder lean -
// q den, which then lies in [-den, 2 den) and so fits a word.
__attribute__((target("avx512f,avx512bw"), always_inline)) inline __m512i set_right(__m512i value, __m512i q,
                                                                                     __m512i den, __m512i lean)
{
    const __m512i one = _mm512_set1_epi16(1);
    const __m512i rest = _mm512_sub_epi16(lean, _mm512_mullo_epi16(q, den));
    q = _mm512_mask_sub_epi16(q, _mm512_cmplt_epi16_mask(rest, _mm512_setzero_si512()), q, one);
    q = _mm512_mask_add_epi16(q, _mm512_cmpge_epi16_mask(rest, den), q, one);
    return _mm512_add_epi16(value, q);
}

__attribute__((target("avx512f,avx512bw,avx512fp16"))) void quotients_in_halves(const uint8_t* centre,
                                                                               const BlurSums* sums, const int* xs,
                                                                               int count, uint8_t* out)
{
    for (int i = 0; i < count; ++i) {
        const __m512i value =
            _mm512_xor_si512(_mm512_loadu_si512(centre + xs[i]), _mm512_set1_epi8(static_cast<char>(0x80)));
        const __m512i even = set_right(_mm512_and_si512(value, _mm512_set1_epi16(0xFF)),
                                       estimate_in_halves(sums[i].den[0], sums[i].lean[0]), sums[i].den[0],
                                       sums[i].lean[0]);
        const __m512i odd = set_right(_mm512_srli_epi16(value, 8), estimate_in_halves(sums[i].den[1], sums[i].lean[1]),
                                      sums[i].den[1], sums[i].lean[1]);
        // Both lie in 0..255: the odd ones go to the high bytes.
        _mm512_storeu_si512(out + xs[i], _mm512_or_si512(even, _mm512_slli_epi16(odd, 8)));
    }
}
#endif

}  // namespace

__attribute__((target("avx512f,avx512bw"))) void bias_row_range_avx512(const uint8_t* row, int w, uint8_t* out,
                                                                       int* lowest, int* highest)
{
    // One read of the row for both. The last vector overlaps the one before
    // rather than leaving a tail.
    const __m512i bias = _mm512_set1_epi8(static_cast<char>(0x80));
    __m512i high = _mm512_setzero_si512();
    __m512i low = _mm512_set1_epi8(-1);
    for (int step = 0; step < w; step += 64) {
        const int x = std::min(step, w - 64);
        const __m512i v = _mm512_loadu_si512(row + x);
        _mm512_storeu_si512(out + x, _mm512_xor_si512(v, bias));
        high = _mm512_max_epu8(high, v);
        low = _mm512_min_epu8(low, v);
    }
    const __m512i bytes = _mm512_set1_epi16(0xFF);
    const __m512i words = _mm512_set1_epi32(0xFFFF);
    high = _mm512_max_epu16(_mm512_srli_epi16(high, 8), _mm512_and_si512(high, bytes));
    low = _mm512_min_epu16(_mm512_srli_epi16(low, 8), _mm512_and_si512(low, bytes));
    high = _mm512_max_epu32(_mm512_srli_epi32(high, 16), _mm512_and_si512(high, words));
    low = _mm512_min_epu32(_mm512_srli_epi32(low, 16), _mm512_and_si512(low, words));
    *lowest = static_cast<int>(_mm512_reduce_min_epu32(low));
    *highest = static_cast<int>(_mm512_reduce_max_epu32(high));
}

namespace {

// The range weight of each difference -64 .. 63 saturated to a signed
// byte, by its low seven bits: 0 .. 63 first, then -64 .. -1. Every
// difference within +-103 finds its own weight (from 25 on either side the
// weight is 0), so a row whose five rows' bytes span at most 103 values
// looks its weights up with no other arithmetic.
struct NearWeights {
    alignas(64) uint8_t bytes[128];
};

constexpr NearWeights near_weights()
{
    NearWeights t{};
    for (int i = 0; i < 128; ++i) {
        const int d = i < 64 ? i : i - 128;
        t.bytes[i] = static_cast<uint8_t>(range_weight_of<int>(d < 0 ? -d : d));
    }
    return t;
}

constexpr NearWeights kNearWeights = near_weights();

// How far apart the bytes of a row's five rows lie: the weight lookup each
// allows.
enum class Spread {
    near,  // within 103: the difference's low seven bits index the 128-entry table
    mid,   // within 127: the difference's size indexes the table's first 64
           // entries, then 64 zeros
    far,   // the difference's size, clamped to 63, indexes the first 64 entries
};

// The weight and lean sums of the 64 pixels from x on (see blur_row_avx512).
template <Spread kSpread>
__attribute__((target("avx512f,avx512bw,avx512vbmi"), always_inline)) inline BlurSums step_sums(
    const uint8_t* const rows[5], int x, __m512i centre)
{
    BlurSums sums;
    const __m512i low_table = _mm512_load_si512(kNearWeights.bytes);
    const __m512i high_table = _mm512_load_si512(kNearWeights.bytes + 64);
    const __m512i last_index = _mm512_set1_epi8(63);
    const __m512i ones = _mm512_set1_epi8(1);
    const __m512i zero = _mm512_setzero_si512();
    constexpr __mmask64 kHighBytes = 0xAAAAAAAAAAAAAAAAull;
    // Byte 2i, or 2i + 1, of each 16 into both bytes of word i.
    const __m512i even_twice =
        _mm512_broadcast_i32x4(_mm_setr_epi8(0, 0, 2, 2, 4, 4, 6, 6, 8, 8, 10, 10, 12, 12, 14, 14));
    const __m512i odd_twice =
        _mm512_broadcast_i32x4(_mm_setr_epi8(1, 1, 3, 3, 5, 5, 7, 7, 9, 9, 11, 11, 13, 13, 15, 15));
    // Each pixel's centre in both bytes of its word.
    const __m512i centres[2] = {_mm512_shuffle_epi8(centre, even_twice), _mm512_shuffle_epi8(centre, odd_twice)};
    for (int half = 0; half < 2; ++half) {
        const int at = x + half;
        __m512i pairs[12];
        for (int dy = 0; dy < 5; ++dy) {
            pairs[2 * dy] = _mm512_loadu_si512(rows[dy] + at - 2);
            pairs[2 * dy + 1] = _mm512_loadu_si512(rows[dy] + at + 1);
        }
        pairs[10] = _mm512_mask_blend_epi8(kHighBytes, _mm512_loadu_si512(rows[0] + at),
                                           _mm512_loadu_si512(rows[1] + at - 1));
        pairs[11] = _mm512_mask_blend_epi8(kHighBytes, _mm512_loadu_si512(rows[3] + at),
                                           _mm512_loadu_si512(rows[4] + at - 1));
        // Two sums of each, added at the end: shorter chains of adds.
        __m512i held = zero;
        __m512i leans[2] = {zero, zero};
        __m512i dens[2] = {_mm512_set1_epi16(100), zero};  // the centre weighs 100
#pragma GCC unroll 12
        for (int k = 0; k < 12; ++k) {
            // Within a spread of 127 every difference fits a signed byte:
            // the plain subtraction, which more ports take, is exact.
            const __m512i diff = kSpread == Spread::far ? _mm512_subs_epi8(pairs[k], centres[half])
                                                        : _mm512_sub_epi8(pairs[k], centres[half]);
            __m512i weight;
            if (kSpread == Spread::near) {
                weight = _mm512_permutex2var_epi8(low_table, diff, high_table);
            } else if (kSpread == Spread::mid) {
                weight = _mm512_permutex2var_epi8(low_table, _mm512_abs_epi8(diff), zero);
            } else {
                weight = _mm512_permutexvar_epi8(_mm512_min_epu8(_mm512_abs_epi8(diff), last_index), low_table);
            }
            leans[k % 2] = _mm512_add_epi16(leans[k % 2], _mm512_maddubs_epi16(weight, diff));
            // Weights are 100 at most: two vectors add up in bytes.
            if (k % 2 == 0) {
                held = weight;
            } else {
                dens[k / 2 % 2] =
                    _mm512_add_epi16(dens[k / 2 % 2], _mm512_maddubs_epi16(_mm512_add_epi8(held, weight), ones));
            }
        }
        sums.lean[half] = _mm512_add_epi16(leans[0], leans[1]);
        sums.den[half] = _mm512_add_epi16(dens[0], dens[1]);
    }
    return sums;
}

}  // namespace

namespace {

// Steps whose quotients wait for a batch (see quotients_in_singles).
struct HeldSteps {
    static constexpr int kMost = 8;
    BlurSums kept[kMost];
    int xs[kMost];
    int count = 0;
};

// The steps of a blur row of one spread: each a loop of its own, which keeps
// its constants in registers.
template <Spread kSpread>
__attribute__((target("avx512f,avx512bw,avx512vbmi"), noinline)) void blur_step_run(
    const uint8_t* const row_of[5], int w, BlurQuotients quotients, HeldSteps& held, uint8_t* out)
{
    // Copies the stores cannot alias, so the pointers stay in registers.
    const uint8_t* const rows[5] = {row_of[0], row_of[1], row_of[2], row_of[3], row_of[4]};
    const __m512i low_bytes = _mm512_set1_epi16(0xFF);
    for (int step = 2; step < w - 2; step += 64) {
        // The last step overlaps the one before rather than leaving a tail.
        const int x = std::min(step, w - 2 - 64);
        const __m512i centre = _mm512_loadu_si512(rows[2] + x);
        const BlurSums sums = step_sums<kSpread>(rows, x, centre);
        // Small quotients are written at once, as bytes beside their pixels.
        __m512i q[2];
        const bool small = small_leans(sums.den, sums.lean);
        if (small) {
            q[0] = _mm512_srai_epi16(sums.lean[0], 15);
            q[1] = _mm512_srai_epi16(sums.lean[1], 15);
        }
        if (small || near_quotients(sums.den, sums.lean, q)) {
            const __m512i bytes = _mm512_or_si512(_mm512_and_si512(q[0], low_bytes), _mm512_slli_epi16(q[1], 8));
            const __m512i value = _mm512_xor_si512(centre, _mm512_set1_epi8(static_cast<char>(0x80)));
            _mm512_storeu_si512(out + x, _mm512_add_epi8(value, bytes));
            continue;
        }
        held.kept[held.count] = sums;
        held.xs[held.count] = x;
        if (++held.count == HeldSteps::kMost) {
            quotients(rows[2], held.kept, held.xs, held.count, out);
            held.count = 0;
        }
    }
}

}  // namespace

// 64 pixels a step, the even and the odd ones apart, so that each word of a
// vector holds two neighbours of one pixel: the two left of it, the two
// right of it (a load shifted by one or two), or those above and below it
// in the middle column (two loads blended). A neighbour's difference from the
// centre, saturated to a signed byte (exact wherever the weight is not 0),
// gives the range weight through a table (see step_sums). One multiply-add
// of bytes then gives both products of a pixel, and for every second vector
// another the four weights of two vectors (added as bytes first), summed in
// words as blur_row sums them (the order does not change an integer sum).
// The centre adds weight 100 and difference 0.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void blur_row_avx512(const uint8_t* const rows[5],
                                                                            int spread, int w, uint8_t* out)
{
    // The sums of a few steps, then their quotients in a function built for
    // the processor's arithmetic.
#if PYRAVUE_HAVE_AVX512FP16
    const BlurQuotients quotients = blur_halves() ? quotients_in_halves : quotients_in_singles;
#else
    const BlurQuotients quotients = quotients_in_singles;
#endif
    HeldSteps held;
    if (spread <= 103) {
        blur_step_run<Spread::near>(rows, w, quotients, held, out);
    } else if (spread <= 127) {
        blur_step_run<Spread::mid>(rows, w, quotients, held, out);
    } else {
        blur_step_run<Spread::far>(rows, w, quotients, held, out);
    }
    quotients(rows[2], held.kept, held.xs, held.count, out);
}

VY_INTRINSIC_WARNINGS_ON

}  // namespace palettor::detail
