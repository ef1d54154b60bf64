// CPU path of the filter engine: the row functions the workers run and the
// engine's choice between OpenCL and the workers.
// Built with -ffp-contract=off so that the float sums round exactly as the
// kernels' do.
#include "sharpen_blur.h"

#include "filter_rows.h"
#include "shared_passes.h"

#include "kernel_path.h"
#include "logline.h"
#include "processor_count.h"
#include "spin_wait.h"


#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <vector>

namespace palettor::detail {

namespace {

const char kModule[] = "image_process";

// Repeated OpenCL failures switch the device off for the engine's life.
constexpr int kOpenClFailureLimit = 3;
// Strips of a filter pass per worker.
constexpr int kStripsPerWorker = 3;
// Workers of an engine whose count is not asked for.
constexpr int kMostWorkers = 4;

// The strips made so far, on a cache line of its own: the workers read the
// engine's state on the stack beside it while they wait on it. A worker
// that finds strips still being made spins a little, then sleeps until the
// last is made: on a busy machine the strip's maker may have lost its
// processor, and a spinning waiter would keep it from getting one.
struct alignas(64) StripCount {
    std::atomic<int> value{0};
    std::mutex lock;
    std::condition_variable all_made;

    void add_one(int strips)
    {
        if (value.fetch_add(1, std::memory_order_acq_rel) + 1 == strips) {
            // Under the lock, so a waiter about to sleep sees the count or the notification.
            std::lock_guard<std::mutex> guard(lock);
            all_made.notify_all();
        }
    }

    void wait_for(int strips)
    {
        auto made = [&] { return value.load(std::memory_order_acquire) == strips; };
        if (!vybase::spin_until(made, std::chrono::microseconds(50))) {
            std::unique_lock<std::mutex> guard(lock);
            all_made.wait(guard, made);
        }
    }
};

// True for the first to claim a flag; a look first, so that claims of
// strips already taken do not pull the line away from the others.
inline bool claim(std::atomic<bool>& flag)
{
    return !flag.load(std::memory_order_relaxed) && !flag.exchange(true, std::memory_order_relaxed);
}

inline uint8_t shake_pixel(int pixel, bool first_frame, uint16_t* last, const ShakeTables& shake)
{
    if (first_frame) {
        *last = static_cast<uint16_t>(pixel * 16);
        return static_cast<uint8_t>(pixel);
    }
    const int remembered = *last;
    const int e = pixel - remembered / 16;
    const int out = (remembered + shake.step[e + 255]) / 16;
    const int next = remembered + shake.remember[e + 255];
    *last = static_cast<uint16_t>(std::clamp(next, 0, 65535));
    return static_cast<uint8_t>(std::clamp(out, 0, 255));
}

// num / den for 0 <= num <= 255 * den, 0 < den < 2^24: a float estimate is
// within one of the quotient and the two integer steps make it exact, so
// the loop around it vectorizes where an integer division would not.
inline int exact_quotient(int num, int den)
{
    int q = static_cast<int>(static_cast<float>(num) / static_cast<float>(den));
    q -= q * den > num ? 1 : 0;
    q += (q + 1) * den <= num ? 1 : 0;
    return q;
}

// The inner pixels of one row of the edge-preserving blur. Integer sums:
// the order does not change the result, and n * weight equals the kernels'
// product-table entry. Neighbours 25 or more away weigh nothing, so with the
// sum taken as value * den + sum((n - value) * weight) and no weight shifts
// (stabilization off) every term stays within 16 bits: Int = int16_t runs on
// twice as many lanes as 32-bit sums, with the same quotient.
template <class Int, bool Shifted>
__attribute__((always_inline)) inline void blur_row(const uint8_t* centre, int w, int first, const int32_t* shifts,
                                                    uint8_t* out)
{
    const uint8_t* rows[5] = {centre - 2 * w, centre - w, centre, centre + w, centre + 2 * w};
    for (int x = first; x < w - 2; ++x) {
        const Int value = centre[x];
        Int den = 0, lean = 0;
#pragma GCC unroll 5
        for (int dy = 0; dy < 5; ++dy) {
#pragma GCC unroll 5
            for (int dx = 0; dx < 5; ++dx) {
                const Int diff = static_cast<Int>(rows[dy][x + dx - 2] - value);
                Int weight = range_weight_of(static_cast<Int>(diff < 0 ? -diff : diff));
                if (Shifted) {
                    weight = static_cast<Int>(weight << shifts[dy * 5 + dx]);
                }
                den = static_cast<Int>(den + weight);
                lean = static_cast<Int>(lean + diff * weight);
            }
        }
        out[x] = static_cast<uint8_t>(exact_quotient(value * den + lean, den));
    }
}

// Both built for each processor path (kernel_path.h).
__attribute__((always_inline)) inline void blur_row_plain_body(const uint8_t* centre, int w, int first, uint8_t* out)
{
    blur_row<int16_t, false>(centre, w, first, nullptr, out);
}
VY_ROW_KERNEL(void, blur_row_plain, (const uint8_t* centre, int w, int first, uint8_t* out), (centre, w, first, out))

__attribute__((always_inline)) inline void blur_row_shifted_body(const uint8_t* centre, int w, const int32_t* shifts,
                                                                 uint8_t* out)
{
    blur_row<int32_t, true>(centre, w, 2, shifts, out);
}
VY_ROW_KERNEL(void, blur_row_shifted, (const uint8_t* centre, int w, const int32_t* shifts, uint8_t* out),
              (centre, w, shifts, out))

// The sharpen of pixels [begin, end), none the first or last of the picture;
// sobel_range > 0. Branch-free so that the loop vectorizes; the arithmetic is
// the kernel's, step for step.
__attribute__((always_inline)) inline void sharpen_span_body(const uint8_t* a, const uint8_t* sobel,
                                                              const uint8_t* gauss, size_t begin, size_t end,
                                                              int sobel_min, int sobel_range, int k, uint8_t* out)
{
    for (size_t i = begin; i < end; ++i) {
        const int p = a[i];
        const int s = exact_quotient((sobel[i] - sobel_min) * 255, sobel_range);
        const float depth = static_cast<float>(s) / 64.0f;  // the depth table's entry
        const int value = static_cast<int>(depth * static_cast<float>(gauss[i]));
        const float tf = (depth + 1.0f) * static_cast<float>(p) - static_cast<float>(value);
        const int tv = tf > 0.0f ? static_cast<int>(tf) : 0;
        const int sharp = std::clamp((tv * k + p * (128 - k)) >> 7, 0, 255);
        // A lone spike (hot or dead pixel) is left alone rather than amplified.
        // Signed index: the span may start at a's first element, whose left
        // neighbour lies before the pointer.
        const ptrdiff_t at = static_cast<ptrdiff_t>(i);
        const int left = p - a[at - 1], right = p - a[at + 1];
        const bool spike = (left > 3 || left < -3) && (right > 3 || right < -3);
        out[i] = static_cast<uint8_t>(spike ? p : sharp);
    }
}
VY_ROW_KERNEL(void, sharpen_span,
              (const uint8_t* a, const uint8_t* sobel, const uint8_t* gauss, size_t begin, size_t end, int sobel_min,
               int sobel_range, int k, uint8_t* out),
              (a, sobel, gauss, begin, end, sobel_min, sobel_range, k, out))

// The inner pixels of one row of the 5 x 5 Gaussian, from the five rows as
// floats. Each pixel sums its 25 products in the kernel's order; the loop
// runs across pixels, so it vectorizes without reordering a sum.
__attribute__((always_inline)) inline void gauss_row_inner(const float* const* __restrict rows, int w,
                                                            uint8_t* __restrict g)
{
    for (int x = 2; x < w - 2; ++x) {
        float sum = 0.0f;
#pragma GCC unroll 5
        for (int dy = 0; dy < 5; ++dy) {
#pragma GCC unroll 5
            for (int dx = 0; dx < 5; ++dx) {
                sum = sum + kGaussWeights[dy * 5 + dx] * rows[dy][x + dx - 2];
            }
        }
        g[x] = static_cast<uint8_t>(std::min(static_cast<int>(sum), 255));
    }
}

// The Sobel magnitude of pixel x of a row with rows above and below it.
__attribute__((always_inline)) inline uint8_t sobel_pixel(const uint8_t* in, int w, int x)
{
    const uint8_t* up = in - w;
    const uint8_t* down = in + w;
    const int hs = -up[x - 1] + up[x + 1] - 2 * in[x - 1] + 2 * in[x + 1] - down[x - 1] + down[x + 1];
    const int vs = up[x - 1] + 2 * up[x] + up[x + 1] - down[x - 1] - 2 * down[x] - down[x + 1];
    return static_cast<uint8_t>((std::abs(hs) + std::abs(vs)) >> 3);
}

// Built for each processor path, like the row helpers above.
__attribute__((always_inline)) inline void sobel_gauss_rows_plain_body(const uint8_t* a, int w, int h, int row_begin,
                                                                       int row_end, uint8_t* sobel, uint8_t* gauss,
                                                                       int* sobel_min, int* sobel_max,
                                                                       ScratchVector<float>& ring)
{
    int lo = 255, hi = 0;
    ring.resize(5 * static_cast<size_t>(w));
    auto float_row = [&](int r) { return ring.data() + static_cast<size_t>(r % 5) * w; };
    int converted = -1;  // rows up to this one are in the ring
    for (int y = row_begin; y < row_end; ++y) {
        const uint8_t* in = a + static_cast<size_t>(y) * w;
        uint8_t* s = sobel + static_cast<size_t>(y) * w;
        uint8_t* g = gauss + static_cast<size_t>(y) * w;
        // Outer ring: no Sobel, Gaussian = pixel; second ring: Gaussian = pixel.
        std::copy(in, in + w, g);
        std::fill(s, s + w, 0);
        if (y > 0 && y < h - 1) {
            for (int x = 1; x < w - 1; ++x) {
                s[x] = sobel_pixel(in, w, x);
            }
        }
        if (y >= 2 && y < h - 2) {
            // Rows turn into floats once, not once per tap.
            for (int r = std::max(converted, y - 3) + 1; r <= y + 2; ++r) {
                const uint8_t* from = a + static_cast<size_t>(r) * w;
                std::copy(from, from + w, float_row(r));
            }
            converted = y + 2;
            const float* rows[5] = {float_row(y - 2), float_row(y - 1), float_row(y), float_row(y + 1),
                                    float_row(y + 2)};
            gauss_row_inner(rows, w, g);
        }
        for (int x = 0; x < w; ++x) {
            lo = std::min<int>(lo, s[x]);
            hi = std::max<int>(hi, s[x]);
        }
    }
    *sobel_min = lo;
    *sobel_max = hi;
}
VY_ROW_KERNEL(void, sobel_gauss_rows_plain,
              (const uint8_t* a, int w, int h, int row_begin, int row_end, uint8_t* sobel, uint8_t* gauss,
               int* sobel_min, int* sobel_max, ScratchVector<float>& ring),
              (a, w, h, row_begin, row_end, sobel, gauss, sobel_min, sobel_max, ring))

// A row, or where inner only its two first and two last pixels (w >= 4).
void copy_outer(const uint8_t* in, int w, bool inner, uint8_t* out)
{
    if (inner) {
        out[0] = in[0];
        out[1] = in[1];
        out[w - 2] = in[w - 2];
        out[w - 1] = in[w - 1];
    } else {
        std::copy(in, in + w, out);
    }
}

// The vector kernels of sobel_gauss_rows for one processor path, `step`
// pixels a step, for rows of at least `least_width` pixels.
struct GaussKernels {
    int step;
    int least_width;
    int (*sobel_row)(const uint8_t* up, const uint8_t* in, const uint8_t* down, int w, uint8_t* s);
    void (*sums)(const uint8_t* row, int w, const GaussSums& out);
    int (*gauss_sobel_row)(const GaussSums sums[5], const uint8_t* const rows[5], int w, uint8_t* g, uint8_t* s,
                           bool edged_only, int* edged_steps);
    // For rows with few edged steps: the Sobel row of pixels 2 .. w - 3 and
    // the Gaussian of its edged steps from the pixels, in one pass.
    int (*sobel_gauss_edged_row)(const uint8_t* const rows[5], int w, uint8_t* s, uint8_t* g, int* edged_steps);
};

const GaussKernels kGaussAvx512{32, 36, sobel_row_avx512, gauss_sums_avx512, gauss_sobel_row_avx512,
                                sobel_gauss_edged_row_avx512};
const GaussKernels kGaussAvx2{16, 20, sobel_row_avx2, gauss_sums_avx2, gauss_sobel_row_avx2,
                              sobel_gauss_edged_row_avx2};
#if defined(__x86_64__)
const GaussKernels kGaussSse2{8, 12, sobel_row_sse2, gauss_sums_sse2, gauss_sobel_row_sse2,
                              sobel_gauss_edged_row_sse2};
#endif

// The vector kernels of the path in force, null for the portable rows.
const GaussKernels* gauss_kernels()
{
    if (avx512_rows()) {
        return &kGaussAvx512;
    }
    if (avx2_rows()) {
        return &kGaussAvx2;
    }
#if defined(__x86_64__)
    if (sse2_rows()) {
        return &kGaussSse2;
    }
#endif
    return nullptr;
}

// sobel_gauss_rows with the vector rows of one path (w >= its least width).
// The Gaussian reads the pair sums of each row, made once per row rather
// than once per output row. edged_only: as gauss_sobel_row_avx512; then a
// row after one with few edged steps takes its Sobel and the Gaussian of its
// edged steps straight from the pixels, and no sums are made for it.
void sobel_gauss_rows_wide(const GaussKernels& kernels, const uint8_t* a, int w, int h, int row_begin, int row_end,
                           uint8_t* sobel, uint8_t* gauss, int* sobel_min, int* sobel_max,
                           ScratchVector<int16_t>& store, bool edged_only)
{
    int hi = 0;
    const size_t width = static_cast<size_t>(w);
    // Each array with its pixel 2, where the steps start, on a cache
    // line: the rows' vectors are then read without line splits.
    const size_t stride = (width + 31) / 32 * 32;
    store.resize(20 * stride + 32);
    int16_t* first = store.data();
    while ((reinterpret_cast<uintptr_t>(first + 2) & 63) != 0) {
        ++first;
    }
    auto sums_of = [&](int r) {
        int16_t* base = first + static_cast<size_t>(r % 5) * 4 * stride;
        return GaussSums{base, base + stride, base + 2 * stride, base + 3 * stride};
    };
    int summed = -1;  // rows up to this one have their sums in the store
    // Below half the steps with an edge, the sums would cost more than the
    // Gaussian of those steps from the pixels.
    const int steps = (w - 4 + kernels.step - 1) / kernels.step;
    int edged = 0;  // of the last inner row
    for (int y = row_begin; y < row_end; ++y) {
        const uint8_t* in = a + static_cast<size_t>(y) * width;
        uint8_t* s = sobel + static_cast<size_t>(y) * width;
        uint8_t* g = gauss + static_cast<size_t>(y) * width;
        // Outside the Gaussian's rows and columns it is the pixel itself.
        const bool inner = y >= 2 && y < h - 2;
        copy_outer(in, w, inner, g);
        if (inner) {
            const uint8_t* rows[5] = {in - 2 * width, in - width, in, in + width, in + 2 * width};
            s[0] = s[w - 1] = 0;
            if (edged_only && 2 * edged < steps) {
                s[1] = sobel_pixel(in, w, 1);
                s[w - 2] = sobel_pixel(in, w, w - 2);
                hi = std::max({hi, static_cast<int>(s[1]), static_cast<int>(s[w - 2]),
                               kernels.sobel_gauss_edged_row(rows, w, s, g, &edged)});
                continue;
            }
            for (int r = std::max(summed, y - 3) + 1; r <= y + 2; ++r) {
                kernels.sums(a + static_cast<size_t>(r) * width, w, sums_of(r));
            }
            summed = y + 2;
            const GaussSums sums[5] = {sums_of(y - 2), sums_of(y - 1), sums_of(y), sums_of(y + 1), sums_of(y + 2)};
            // The Sobel reads the sums of its three rows; its first and last
            // pixels lie outside them.
            s[1] = sobel_pixel(in, w, 1);
            s[w - 2] = sobel_pixel(in, w, w - 2);
            hi = std::max({hi, static_cast<int>(s[1]), static_cast<int>(s[w - 2]),
                           kernels.gauss_sobel_row(sums, rows, w, g, s, edged_only, &edged)});
        } else if (y > 0 && y < h - 1) {
            s[0] = s[w - 1] = 0;
            hi = std::max(hi, kernels.sobel_row(in - w, in, in + w, w, s));
        } else {
            std::fill(s, s + w, 0);
        }
    }
    // Every row holds a 0: the outer column, or all of an outer row.
    *sobel_min = row_begin < row_end ? 0 : 255;
    *sobel_max = hi;
}

// edged_only: the Gaussian is left as it was where the Sobel is 0, where
// the sharpen weighs none (the Sobel's lowest is 0 on every row).
void sobel_gauss_rows_in(const uint8_t* a, int w, int h, int row_begin, int row_end, uint8_t* sobel,
                         uint8_t* gauss, int* sobel_min, int* sobel_max, RowScratch& scratch, bool edged_only)
{
    const GaussKernels* kernels = gauss_kernels();
    if (kernels != nullptr && w >= kernels->least_width) {
        sobel_gauss_rows_wide(*kernels, a, w, h, row_begin, row_end, sobel, gauss, sobel_min, sobel_max,
                              scratch.sums, edged_only);
    } else {
        sobel_gauss_rows_plain(a, w, h, row_begin, row_end, sobel, gauss, sobel_min, sobel_max, scratch.rows);
    }
}

}  // namespace

void sobel_gauss_rows(const uint8_t* a, int w, int h, int row_begin, int row_end, uint8_t* sobel, uint8_t* gauss,
                      int* sobel_min, int* sobel_max)
{
    RowScratch scratch;
    sobel_gauss_rows_in(a, w, h, row_begin, row_end, sobel, gauss, sobel_min, sobel_max, scratch, false);
}

namespace {

// What a sharpen works out once for its edge range and strength.
struct SharpenPlan {
    int sobel_min;
    int sobel_max;
    int k;
    bool wide512;  // sharpen_span_avx512 runs
    bool wide2;    // else sharpen_span_avx2 runs
    bool narrow;   // else sharpen_span_sse2 runs
    uint8_t s_of_sobel[256];  // the scaled edge strength of each Sobel value, for wide512
};

SharpenPlan plan_sharpen(int sobel_min, int sobel_max, int strength)
{
    SharpenPlan plan;
    plan.sobel_min = sobel_min;
    plan.sobel_max = sobel_max;
    plan.k = strength * 128 / 100;
    const bool scaled = sobel_max > sobel_min && plan.k >= 0 && plan.k <= 128;
    plan.wide512 = scaled && avx512_byte_lookup();
    plan.wide2 = scaled && !plan.wide512 && avx2_rows();
    plan.narrow = scaled && !plan.wide512 && !plan.wide2 && sse2_rows();
    if (plan.wide512) {
        for (int v = 0; v < 256; ++v) {
            const int inside = std::clamp(v, sobel_min, sobel_max) - sobel_min;
            plan.s_of_sobel[v] = static_cast<uint8_t>(exact_quotient(inside * 255, sobel_max - sobel_min));
        }
    }
    return plan;
}

// sharpen_rows, written to out_rows, which holds row row_begin onwards.
void sharpen_rows_to(const SharpenPlan& plan, const uint8_t* a, const uint8_t* sobel, const uint8_t* gauss, int w,
                     int h, int row_begin, int row_end, uint8_t* out_rows)
{
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
    const size_t origin = static_cast<size_t>(row_begin) * static_cast<size_t>(w);
    size_t begin = origin;
    size_t end = static_cast<size_t>(row_end) * static_cast<size_t>(w);
    if (plan.sobel_max == plan.sobel_min) {
        std::copy(a + begin, a + end, out_rows);
        return;
    }
    // The first and last pixel of the picture have only one neighbour.
    if (begin == 0 && begin < end) {
        out_rows[0] = a[0];
        ++begin;
    }
    if (end == n && begin < end) {
        out_rows[n - 1 - origin] = a[n - 1];
        --end;
    }
    if (begin < end) {
        // Offset pointers: a[i - 1] and a[i + 1] stay inside the picture.
        size_t done = 0;
        if (plan.wide512) {
            done = sharpen_span_avx512(a + begin, sobel + begin, gauss + begin, end - begin, plan.s_of_sobel, plan.k,
                                       out_rows + (begin - origin));
        } else if (plan.wide2) {
            done = sharpen_span_avx2(a + begin, sobel + begin, gauss + begin, end - begin, plan.sobel_min,
                                     plan.sobel_max, plan.k, out_rows + (begin - origin));
        }
#if defined(__x86_64__)
        else if (plan.narrow) {
            done = sharpen_span_sse2(a + begin, sobel + begin, gauss + begin, end - begin, plan.sobel_min,
                                     plan.sobel_max, plan.k, out_rows + (begin - origin));
        }
#endif
        sharpen_span(a + begin, sobel + begin, gauss + begin, done, end - begin, plan.sobel_min,
                     plan.sobel_max - plan.sobel_min, plan.k, out_rows + (begin - origin));
    }
}

// The sharpened rows a blur reads: each row the blur asks for, once and in
// order, written to `to`.
using SharpenedRow = std::function<void(int row, uint8_t* to)>;

// The inner pixels of one row of the plain blur (stabilization off), on
// x86-64 by the SSE2 rows.
void blur_row_plain_rows(const uint8_t* centre, int w, RowScratch& scratch, uint8_t* out)
{
#if defined(__x86_64__)
    if (sse2_rows() && w >= 20) {
        const size_t width = static_cast<size_t>(w);
        scratch.columns.resize(3 * width);
        const uint8_t* rows[5] = {centre - 2 * width, centre - width, centre, centre + width, centre + 2 * width};
        uint8_t* columns = scratch.columns.data();
        blur_row_sse2(rows, w, columns, columns + width, columns + 2 * width, out);
        return;
    }
#else
    (void)scratch;
#endif
    blur_row_plain(centre, w, 2, out);
}

// Whether blur_rows_from runs the AVX-512 or AVX2 blur, which reads the
// sharpened rows one at a time, each once.
bool blur_reads_rows_singly(const int32_t shifts[25], int w)
{
    const bool plain = std::all_of(shifts, shifts + 25, [](int32_t shift) { return shift == 0; });
    return plain && ((avx512_byte_lookup() && w >= 68) || (avx2_rows() && w >= 36));
}

// blur_rows from the sharpened picture: where blur_reads_rows_singly(),
// from the rows `sharpened` gives (row_begin - 2 .. row_end + 1 inside the
// picture), kept in `rows`; else from s_rows, which holds row s_first
// onwards of it (at least those rows).
void blur_rows_from(const SharpenedRow& sharpened, const uint8_t* s_rows, int s_first, int w, int h, int row_begin,
                    int row_end, const int32_t shifts[25], bool stabilize, bool first_frame, uint16_t* last,
                    const ShakeTables& shake, uint8_t* out, RowScratch& rows)
{
    const bool plain = std::all_of(shifts, shifts + 25, [](int32_t shift) { return shift == 0; });
    const size_t width = static_cast<size_t>(w);
    // The AVX-512 and AVX2 blurs read rows biased to signed bytes, each row
    // once; the rows as they are serve the outer ring.
    const bool wide = blur_reads_rows_singly(shifts, w);
    const bool wide512 = wide && avx512_byte_lookup() && w >= 68;
    rows.biased.resize(wide ? 5 * width : 0);
    rows.sharpened.resize(wide ? 5 * width : 0);
    if (wide && !wide512) {
        rows.columns.resize(3 * width);
    }
    int lowest[5], highest[5];  // of the sharpened rows, for the AVX-512 blur
    auto biased_of = [&](int r) { return rows.biased.data() + static_cast<size_t>(r % 5) * width; };
    auto sharpened_of = [&](int r) { return rows.sharpened.data() + static_cast<size_t>(r % 5) * width; };
    int done = std::max(0, row_begin - 2) - 1;  // rows up to this one are sharpened and biased
    auto fetch = [&](int up_to) {
        for (int r = done + 1; r <= up_to; ++r) {
            sharpened(r, sharpened_of(r));
            if (wide512) {
                bias_row_range_avx512(sharpened_of(r), w, biased_of(r), &lowest[r % 5], &highest[r % 5]);
            } else {
                bias_row_avx2(sharpened_of(r), w, biased_of(r));
            }
        }
        done = std::max(done, up_to);
    };
    for (int y = row_begin; y < row_end; ++y) {
        const size_t row = static_cast<size_t>(y) * width;
        // The two outer rings keep their values.
        const bool inner = y >= 2 && y < h - 2 && w > 4;
        if (wide) {
            fetch(inner ? y + 2 : y);
            copy_outer(sharpened_of(y), w, inner, out + row);
            if (inner) {
                const uint8_t* five[5] = {biased_of(y - 2), biased_of(y - 1), biased_of(y), biased_of(y + 1),
                                          biased_of(y + 2)};
                if (wide512) {
                    const int spread =
                        *std::max_element(highest, highest + 5) - *std::min_element(lowest, lowest + 5);
                    blur_row_avx512(five, spread, w, out + row);
                } else {
                    uint8_t* columns = rows.columns.data();
                    blur_row_avx2(five, w, columns, columns + width, columns + 2 * width, out + row);
                }
            }
        } else {
            const uint8_t* centre = s_rows + static_cast<size_t>(y - s_first) * width;
            std::copy(centre, centre + w, out + row);
            if (inner && plain) {
                blur_row_plain_rows(centre, w, rows, out + row);
            } else if (inner) {
                blur_row_shifted(centre, w, shifts, out + row);
            }
        }
        if (stabilize) {
            shake_rows(out + row, w, 0, 1, first_frame, last + row, shake, out + row);
        }
    }
}

}  // namespace

void sharpen_rows(const uint8_t* a, const uint8_t* sobel, const uint8_t* gauss, int w, int h, int row_begin,
                  int row_end, int sobel_min, int sobel_max, int strength, uint8_t* out)
{
    sharpen_rows_to(plan_sharpen(sobel_min, sobel_max, strength), a, sobel, gauss, w, h, row_begin, row_end,
                    out + static_cast<size_t>(row_begin) * static_cast<size_t>(w));
}

void blur_rows(const uint8_t* s, int w, int h, int row_begin, int row_end, const int32_t shifts[25], bool stabilize,
               bool first_frame, uint16_t* last, const ShakeTables& shake, uint8_t* out)
{
    RowScratch rows;
    const size_t width = static_cast<size_t>(w);
    const SharpenedRow sharpened = [&](int r, uint8_t* to) {
        std::copy(s + static_cast<size_t>(r) * width, s + static_cast<size_t>(r + 1) * width, to);
    };
    blur_rows_from(sharpened, s, 0, w, h, row_begin, row_end, shifts, stabilize, first_frame, last, shake, out, rows);
}

void shake_rows(const uint8_t* in, int w, int row_begin, int row_end, bool first_frame, uint16_t* last,
                const ShakeTables& shake, uint8_t* out)
{
    for (int i = row_begin * w; i < row_end * w; ++i) {
        out[i] = shake_pixel(in[i], first_frame, &last[i], shake);
    }
}

// --- engine -------------------------------------------------------------------

ImageSharpenBlur::ImageSharpenBlur() = default;

ImageSharpenBlur::~ImageSharpenBlur() = default;

bool ImageSharpenBlur::init(bool try_opencl, int workers)
{
    std::lock_guard<std::mutex> guard(lock_);
    requested_workers_ = workers;
    try_opencl_ = try_opencl;
    any_device_ = try_opencl && opencl_any_device_allowed();
    prepared_ = false;
    opencl_.reset();
    workers_ = 0;
    share_.store(0, std::memory_order_relaxed);
    return true;
}

void ImageSharpenBlur::prepare()
{
    if (prepared_) {
        return;
    }
    prepared_ = true;
    if (try_opencl_) {
        opencl_ = OpenClEngine::create(any_device_);
    }
    if (!opencl_) {
        ensure_workers();
    }
    share_.store(opencl_ ? 1 : std::max(workers_, 1), std::memory_order_relaxed);
}

bool ImageSharpenBlur::on_opencl()
{
    std::lock_guard<std::mutex> guard(lock_);
    prepare();
    return opencl_ != nullptr;
}

int ImageSharpenBlur::worker_count()
{
    std::lock_guard<std::mutex> guard(lock_);
    prepare();
    return workers_;
}

int ImageSharpenBlur::cpu_share() const
{
    const int known = share_.load(std::memory_order_relaxed);
    if (known > 0) {
        return known;
    }
    // Before the first filter call the OpenCL runtime is not asked: the
    // processors the process may use stand for its CPU device.
    const int count = requested_workers_ > 0 ? requested_workers_ : std::min(kMostWorkers, vybase::usable_processors());
    return std::clamp(count, 1, 64);
}

bool ImageSharpenBlur::ensure_workers()
{
    if (workers_ > 0) {
        return true;
    }
    // One picture's filter takes a few cores, not all of them: the other
    // pictures and the program's own threads keep theirs.
    int count = requested_workers_ > 0
                    ? requested_workers_
                    : std::min({opencl_cpu_compute_units(), kMostWorkers, vybase::usable_processors()});
    workers_ = std::clamp(count, 1, 64);
    // Said once per count, not for every picture's engine.
    static std::atomic<int> logged{0};
    if (logged.exchange(workers_) != workers_) {
        logline_print(1, kModule, __FILE__, __LINE__, "ImageSharpenBlur::init", "filtering on %d CPU workers",
                      workers_);
    }
    return true;
}

void ImageSharpenBlur::set_stabilization(bool on)
{
    std::lock_guard<std::mutex> guard(lock_);
    stabilization_ = on;
    last_valid_ = false;
    if (opencl_) {
        opencl_->forget_history();
    }
}

void ImageSharpenBlur::resize(int width, int height)
{
    if (width == width_ && height == height_) {
        return;
    }
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Release first so a larger picture never holds both sizes at once.
    ScratchVector<uint8_t>().swap(sobel_);
    ScratchVector<uint8_t>().swap(gauss_);
    ScratchVector<uint8_t>().swap(input_);
    bands_.clear();
    ScratchVector<uint16_t>().swap(last_);
    sobel_.resize(n);
    // The Gaussian is not written where the Sobel is 0 (see
    // sobel_gauss_rows_in), and what it holds there is never weighed:
    // filled once so that it is never read unwritten.
    gauss_.assign(n, 0);
    input_.resize(n);
    width_ = width;
    height_ = height;
    last_valid_ = false;
}

void ImageSharpenBlur::keep_history(bool stabilizing)
{
    const size_t n = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    if (!stabilizing) {
        ScratchVector<uint16_t>().swap(last_);
    } else if (last_.size() != n) {
        last_.resize(n);
        last_valid_ = false;
    }
}

void ImageSharpenBlur::release()
{
    std::lock_guard<std::mutex> guard(lock_);
    ScratchVector<uint8_t>().swap(sobel_);
    ScratchVector<uint8_t>().swap(gauss_);
    ScratchVector<uint8_t>().swap(input_);
    ScratchVector<uint16_t>().swap(last_);
    bands_.clear();
    scratch_.clear();
    width_ = height_ = 0;
    last_valid_ = false;
}

bool ImageSharpenBlur::sharpen_and_blur(uint8_t* plane, int width, int height, int strength, bool first_frame)
{
    if (plane == nullptr || width <= 0 || height <= 0) {
        return false;
    }
    std::lock_guard<std::mutex> guard(lock_);
    prepare();
    if (opencl_ && run_opencl(plane, width, height, strength, first_frame, true)) {
        return true;
    }
    return run_cpu(plane, width, height, strength, first_frame, true);
}

bool ImageSharpenBlur::stabilize(uint8_t* plane, int width, int height, bool first_frame)
{
    if (plane == nullptr || width <= 0 || height <= 0) {
        return false;
    }
    std::lock_guard<std::mutex> guard(lock_);
    prepare();
    if (opencl_ && run_opencl(plane, width, height, 0, first_frame, false)) {
        return true;
    }
    return run_cpu(plane, width, height, 0, first_frame, false);
}

bool ImageSharpenBlur::run_opencl(uint8_t* plane, int width, int height, int strength, bool first_frame, bool blur)
{
    const bool first = first_frame || !opencl_->has_history(width, height);
    if (opencl_->run(plane, width, height, strength, stabilization_, first, blur)) {
        opencl_failures_ = 0;
        return true;
    }
    if (++opencl_failures_ >= kOpenClFailureLimit) {
        logline_print(4, kModule, __FILE__, __LINE__, "ImageSharpenBlur::sharpen_data_opencl",
                      "OpenCL failed %d times, filtering on CPU workers from now on", opencl_failures_);
        opencl_.reset();
    }
    return false;
}

bool ImageSharpenBlur::run_cpu(uint8_t* plane, int width, int height, int strength, bool first_frame, bool blur)
{
    ensure_workers();
    double workers_cpu = 0;
    const int64_t pixels = static_cast<int64_t>(width) * height;
    const int most = workers_for(workers_, pixels);
    if (most == 1) {
        // The pacer has nothing to choose for one worker (one in all, or
        // all a frame of this size takes): the call is not timed, as each
        // reading of the thread's processor time is a system call of a
        // microsecond or more.
        return run_cpu_on(1, plane, width, height, strength, first_frame, blur, &workers_cpu);
    }
    // The stabilization alone costs far less per pixel: timed apart.
    vybase::SharingPacer& pacer = pacers_[blur ? 1 : 0];
    const int workers = pacer.members(most);
    const double cpu_start = vybase::thread_cpu_seconds();
    const auto start = std::chrono::steady_clock::now();
    const bool ok = run_cpu_on(workers, plane, width, height, strength, first_frame, blur, &workers_cpu);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    pacer.done(workers, took.count(), vybase::thread_cpu_seconds() - cpu_start + workers_cpu, pixels);
    return ok;
}

bool ImageSharpenBlur::run_cpu_on(int workers, uint8_t* plane, int width, int height, int strength, bool first_frame,
                                  bool blur, double* workers_cpu)
{
    const BorrowedPool pool(workers);
    const double workers_cpu_start = pool->workers_cpu_seconds();
    resize(width, height);
    keep_history(stabilization_ || !blur);
    const bool first = first_frame || !last_valid_;
    const ShakeTables shake = stabilization_tables();
    int32_t shifts[25];
    blur_shifts(stabilization_, shifts);
    // The rows are cut into a few strips per worker and dealt out one at a
    // time: a worker that wakes late from its sleep between frames finds its
    // share taken by the others instead of holding up the frame.
    const int strips = workers == 1 ? 1 : std::min(height, workers * kStripsPerWorker);
    const int rows = height / strips;
    auto strip = [&](int index, int* begin, int* end) {
        *begin = index * rows;
        *end = index == strips - 1 ? height : *begin + rows;
    };
    if (!blur) {
        deal_strips(pool.operator->(), strips, [&](int, int index) {
            int b, e;
            strip(index, &b, &e);
            // Each pixel reads only itself: stabilized in place.
            shake_rows(plane, width, b, e, first, last_.data(), shake, plane);
        });
    } else {
        // Two passes in one run: the edges and the Gaussian (with a copy of
        // the input, which the second pass reads while the blur overwrites
        // the plane), then, once every strip is done and the edge range
        // known, sharpen and blur strip by strip. A strip sharpens the two
        // rows above and below it as well, into its worker's buffer, so no
        // strip waits on a neighbour's sharpen. A worker first takes the
        // strips whose rows it made in the first pass (still in its cache),
        // then whatever the others left.
        if (slot_count_ < strips) {
            slots_.reset(new StripSlot[static_cast<size_t>(strips)]);
            slot_count_ = strips;
        }
        StripSlot* slots = slots_.get();
        for (int index = 0; index < strips; ++index) {
            slots[index].lo = 255;
            slots[index].hi = 0;
            slots[index].maker = -1;
            slots[index].made.store(false, std::memory_order_relaxed);
            slots[index].taken.store(false, std::memory_order_relaxed);
        }
        StripCount done;
        if (bands_.size() < static_cast<size_t>(workers)) {
            bands_.resize(static_cast<size_t>(workers));
        }
        if (scratch_.size() < static_cast<size_t>(workers)) {
            scratch_.resize(static_cast<size_t>(workers));
        }
        // With one strip, each row is sharpened before the blur writes a row
        // whose pixels its sharpen reads, so it reads the plane itself
        // rather than a copy.
        const uint8_t* unfiltered = strips == 1 ? plane : input_.data();
        auto second = [&](int worker, int index, const SharpenPlan& sharpening) {
            if (!claim(slots[index].taken)) {
                return;
            }
            int b, e;
            strip(index, &b, &e);
            if (b >= e) {
                return;
            }
            const int top = std::max(0, b - 2), bottom = std::min(height, e + 2);
            RowScratch& rows = scratch_[static_cast<size_t>(worker)];
            if (blur_reads_rows_singly(shifts, width)) {
                // Each row sharpened as the blur first needs it, while the
                // rows around it are still in the cache.
                const SharpenedRow sharpened = [&](int r, uint8_t* to) {
                    sharpen_rows_to(sharpening, unfiltered, sobel_.data(), gauss_.data(), width, height, r, r + 1, to);
                };
                blur_rows_from(sharpened, nullptr, top, width, height, b, e, shifts, stabilization_, first,
                               last_.data(), shake, plane, rows);
                return;
            }
            ScratchVector<uint8_t>& band = bands_[static_cast<size_t>(worker)];
            band.resize(static_cast<size_t>(bottom - top) * width);
            sharpen_rows_to(sharpening, unfiltered, sobel_.data(), gauss_.data(), width, height, top, bottom,
                            band.data());
            blur_rows_from(nullptr, band.data(), top, width, height, b, e, shifts, stabilization_, first, last_.data(),
                           shake, plane, rows);
        };
        pool->run([&](int worker) {
            // The rows this worker made in the last frame first: their
            // buffers are likely still in its cache.
            for (int step = 0; step < strips; ++step) {
                const int index = (worker * kStripsPerWorker + step) % strips;
                StripSlot& slot = slots[index];
                if (!claim(slot.made)) {
                    continue;
                }
                int b, e;
                strip(index, &b, &e);
                if (b < e) {
                    const size_t from = static_cast<size_t>(b) * width, to = static_cast<size_t>(e) * width;
                    if (strips > 1) {
                        std::copy(plane + from, plane + to, input_.data() + from);
                    }
                    sobel_gauss_rows_in(plane, width, height, b, e, sobel_.data(), gauss_.data(), &slot.lo,
                                        &slot.hi, scratch_[static_cast<size_t>(worker)], true);
                }
                slot.maker = worker;
                done.add_one(strips);
            }
            // Every strip not yet made is being made by a worker inside the
            // run, a strip's time at most unless it was preempted.
            done.wait_for(strips);
            int lo = 255, hi = 0;
            for (int index = 0; index < strips; ++index) {
                lo = std::min(lo, slots[index].lo);
                hi = std::max(hi, slots[index].hi);
            }
            const SharpenPlan sharpening = plan_sharpen(lo, hi, strength);
            for (int index = 0; index < strips; ++index) {
                if (slots[index].maker == worker) {
                    second(worker, index, sharpening);
                }
            }
            for (int step = 0; step < strips; ++step) {
                second(worker, (worker * kStripsPerWorker + step) % strips, sharpening);
            }
        });
    }
    if (stabilization_) {
        last_valid_ = true;
    }
    *workers_cpu = pool->workers_cpu_seconds() - workers_cpu_start;
    return true;
}

}  // namespace palettor::detail
