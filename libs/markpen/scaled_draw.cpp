// Nearest-pixel scaling with the raster painter's own 16.16 sampling.
#include "scaled_draw.h"

#include "intrinsic_warnings.h"
#include "kernel_path.h"

#include <immintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace markpen::detail {

namespace {

// One target row from its source row through the column table. Where the
// picture is enlarged, `lanes` neighbouring target pixels come from at most
// `lanes` neighbouring source pixels: one load and one permute serve them.
__attribute__((always_inline)) inline void sample_row_scalar(const uint32_t* __restrict in,
                                                             const uint32_t* __restrict columns, int from, int count,
                                                             uint32_t* __restrict out)
{
    for (int x = from; x < count; ++x) {
        out[x] = in[columns[x]];
    }
}

// Whether the block of `lanes` target pixels at x can be served by one load
// of `lanes` source pixels that stays inside the source row.
__attribute__((always_inline)) inline bool block_fits(const uint32_t* columns, int x, int lanes, uint32_t source_width)
{
    const uint32_t first = columns[x];
    return columns[x + lanes - 1] - first < static_cast<uint32_t>(lanes) &&
           first + static_cast<uint32_t>(lanes) <= source_width;
}

void sample_row_for_plain(const uint32_t* in, uint32_t, const uint32_t* columns, int count, uint32_t* out)
{
    sample_row_scalar(in, columns, 0, count, out);
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void sample_row_for_avx2(const uint32_t* in, uint32_t source_width,
                                                         const uint32_t* columns, int count, uint32_t* out)
{
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        if (!block_fits(columns, x, 8, source_width)) {
            sample_row_scalar(in, columns, x, x + 8, out);
            continue;
        }
        const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns + x));
        const __m256i offsets = _mm256_sub_epi32(at, _mm256_set1_epi32(static_cast<int>(columns[x])));
        const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + columns[x]));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_permutevar8x32_epi32(pixels, offsets));
    }
    sample_row_scalar(in, columns, x, count, out);
}

VY_INTRINSIC_WARNINGS_OFF
__attribute__((target("avx512f"))) void sample_row_for_avx512(const uint32_t* in, uint32_t source_width,
                                                              const uint32_t* columns, int count, uint32_t* out)
{
    int x = 0;
    for (; x + 16 <= count; x += 16) {
        if (!block_fits(columns, x, 16, source_width)) {
            sample_row_scalar(in, columns, x, x + 16, out);
            continue;
        }
        const __m512i at = _mm512_loadu_si512(columns + x);
        const __m512i offsets = _mm512_sub_epi32(at, _mm512_set1_epi32(static_cast<int>(columns[x])));
        const __m512i pixels = _mm512_loadu_si512(in + columns[x]);
        _mm512_storeu_si512(out + x, _mm512_permutexvar_epi32(offsets, pixels));
    }
    sample_row_scalar(in, columns, x, count, out);
}
VY_INTRINSIC_WARNINGS_ON

void sample_row(const uint32_t* in, uint32_t source_width, const uint32_t* columns, int count, uint32_t* out)
{
    vybase::pick_kernel(sample_row_for_avx512, sample_row_for_avx2, sample_row_for_plain)(in, source_width, columns,
                                                                                          count, out);
}
#else
void sample_row(const uint32_t* in, uint32_t source_width, const uint32_t* columns, int count, uint32_t* out)
{
    sample_row_for_plain(in, source_width, columns, count, out);
}
#endif

}  // namespace

bool draw_scaled(const QImage& source, QImage& target)
{
    if (source.isNull() || target.isNull() || source.format() != QImage::Format_RGB32 ||
        target.format() != QImage::Format_RGB32) {
        return false;
    }
    const int sw = source.width(), sh = source.height();
    const int tw = target.width(), th = target.height();
    // The painter steps through the source in 16.16 fixed point from the
    // centre of the first target pixel; sizes past its precision go to it.
    if (tw > 0x7fff || th > 0x7fff || sw > 0x7fff || sh > 0x7fff) {
        return false;
    }
    const double sx = static_cast<double>(sw) / tw;
    const double sy = static_cast<double>(sh) / th;
    const int ix = static_cast<int>(0x10000 * sx);
    const int iy = static_cast<int>(0x10000 * sy);
    const uint32_t basex = static_cast<uint32_t>(static_cast<int>(std::ceil(0.5 * sx * 0x10000)) - 1);
    uint32_t srcy = static_cast<uint32_t>(static_cast<int>(std::ceil(0.5 * sy * 0x10000)) - 1);
    // Where the painter's last row or column would fall outside the source
    // it drops a row or reads past a line: leave those sizes to it.
    const uint32_t last_x = (basex + static_cast<uint32_t>(ix) * static_cast<uint32_t>(tw - 1)) >> 16;
    const uint32_t last_y = (srcy + static_cast<uint32_t>(iy) * static_cast<uint32_t>(th - 1)) >> 16;
    if (last_x >= static_cast<uint32_t>(sw) || last_y >= static_cast<uint32_t>(sh)) {
        return false;
    }
    // The source column of every target column, the same for every row.
    std::vector<uint32_t> columns(static_cast<size_t>(tw));
    uint32_t srcx = basex;
    for (int x = 0; x < tw; ++x, srcx += static_cast<uint32_t>(ix)) {
        columns[static_cast<size_t>(x)] = srcx >> 16;
    }
    const size_t row_bytes = static_cast<size_t>(tw) * 4;
    const qsizetype line = target.bytesPerLine();
    uchar* bits = target.bits();
    int sampled_row = -1;
    const uchar* sampled = nullptr;
    for (int y = 0; y < th; ++y, srcy += static_cast<uint32_t>(iy)) {
        uchar* out = bits + static_cast<qsizetype>(y) * line;
        const int row = static_cast<int>(srcy >> 16);
        if (row == sampled_row) {
            std::memcpy(out, sampled, row_bytes);
        } else {
            sample_row(reinterpret_cast<const uint32_t*>(source.constScanLine(row)), static_cast<uint32_t>(sw),
                       columns.data(), tw, reinterpret_cast<uint32_t*>(out));
            sampled_row = row;
        }
        sampled = out;
    }
    return true;
}

}  // namespace markpen::detail
