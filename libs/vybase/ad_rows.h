// Reductions over rows of ADs shared by the libraries that measure frames.
#pragma once

#include <cstdint>

namespace vybase {

// Lowest and highest AD of a row of `count` (below 65,536) values, in one
// vector pass; the row's sum is added to *sum. An empty row gives 0xFFFF
// and 0.
void ad_row_extremes(const uint16_t* row, int count, uint16_t* lo, uint16_t* hi, uint64_t* sum);

}  // namespace vybase
