#include "ad_rows.h"

#include "kernel_path.h"

#include <algorithm>

namespace vybase {

namespace {

// Built for AVX2 and plain (kernel_path.h); the loop vectorizes on both.
__attribute__((always_inline)) inline void ad_row_extremes_body(const uint16_t* __restrict row, int count,
                                                                uint16_t* lo, uint16_t* hi, uint64_t* sum)
{
    uint16_t l = 0xFFFF, h = 0;
    uint32_t s = 0;  // fewer than 65,536 values of at most 65,535
    for (int x = 0; x < count; ++x) {
        l = std::min(l, row[x]);
        h = std::max(h, row[x]);
        s += row[x];
    }
    *lo = l;
    *hi = h;
    *sum += s;
}

}  // namespace

VY_ROW_KERNEL_AVX2(void, ad_row_extremes,
                   (const uint16_t* __restrict row, int count, uint16_t* lo, uint16_t* hi, uint64_t* sum),
                   (row, count, lo, hi, sum))

}  // namespace vybase
