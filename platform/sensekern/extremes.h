// A plane's extremes in loops the compiler vectorizes: the values alone of
// an AD plane, and where the coldest and hottest temperatures of a matrix
// lie, as std::minmax_element finds them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace sensekern {
namespace detail {

// The lowest and highest AD of `count` values (UINT16_MAX and 0 when empty).
inline void ad_extremes(const uint16_t* ad, std::size_t count, uint16_t* lowest, uint16_t* highest)
{
    uint16_t low = UINT16_MAX;
    uint16_t high = 0;
    for (std::size_t i = 0; i < count; ++i) {
        low = std::min(low, ad[i]);
        high = std::max(high, ad[i]);
    }
    *lowest = low;
    *highest = high;
}

// The positions std::minmax_element gives: the first of the lowest values
// and the last of the highest. The values come from one vectorizable pass;
// the positions from searches that stop at them. A NaN, which orders nothing,
// leaves the answer to std::minmax_element itself. `count` is at least 1.
inline std::pair<std::size_t, std::size_t> matrix_extremes(const float* values, std::size_t count)
{
    float low = values[0];
    float high = values[0];
    bool unordered = false;
    for (std::size_t i = 0; i < count; ++i) {
        const float v = values[i];
        low = v < low ? v : low;
        high = v > high ? v : high;
        unordered |= v != v;
    }
    if (unordered) {
        const auto range = std::minmax_element(values, values + count);
        return {static_cast<std::size_t>(range.first - values), static_cast<std::size_t>(range.second - values)};
    }
    std::size_t first_low = 0;
    while (!(values[first_low] == low)) {
        ++first_low;
    }
    std::size_t last_high = count - 1;
    while (!(values[last_high] == high)) {
        --last_high;
    }
    return {first_low, last_high};
}

}  // namespace detail
}  // namespace sensekern
