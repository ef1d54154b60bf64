// A plane's extremes in loops the compiler vectorizes: the values alone of
// an AD plane (or of its border, around extremes known inside), and where the coldest and hottest temperatures of a matrix
// lie, as std::minmax_element finds them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace sensekern {
namespace detail {

// The lowest and highest AD of `count` values (UINT16_MAX and 0 when empty).
// Compared as signed words, shifted by half the range: plain x86-64 has
// vector minimum and maximum for those only (4 times faster).
inline void ad_extremes(const uint16_t* ad, std::size_t count, uint16_t* lowest, uint16_t* highest)
{
    int16_t low = INT16_MAX;
    int16_t high = INT16_MIN;
    for (std::size_t i = 0; i < count; ++i) {
        const auto v = static_cast<int16_t>(ad[i] ^ 0x8000);
        low = std::min(low, v);
        high = std::max(high, v);
    }
    *lowest = static_cast<uint16_t>(low ^ 0x8000);
    *highest = static_cast<uint16_t>(high ^ 0x8000);
}

// Widens `lowest` and `highest`, the extremes of a width x height plane
// inside its one-pixel border, to the whole plane's by its border.
inline void add_border_extremes(const uint16_t* ad, std::size_t width, std::size_t height, uint16_t* lowest,
                                uint16_t* highest)
{
    if (width == 0 || height == 0) {
        return;
    }
    auto take = [&](const uint16_t* values, std::size_t count) {
        uint16_t low;
        uint16_t high;
        ad_extremes(values, count, &low, &high);
        *lowest = std::min(*lowest, low);
        *highest = std::max(*highest, high);
    };
    take(ad, width);
    take(ad + (height - 1) * width, width);
    for (std::size_t y = 1; y + 1 < height; ++y) {
        take(ad + y * width, 1);
        take(ad + y * width + width - 1, 1);
    }
}

// A float's bits as an integer that orders as the float does, with -0
// below +0 and NaN beyond the infinities; its own inverse.
inline int32_t float_order(int32_t bits)
{
    return bits ^ ((bits >> 31) & 0x7FFFFFFF);
}

// The positions std::minmax_element gives: the first of the lowest values
// and the last of the highest. The values come from one pass over the
// values' order as integers, which the compiler vectorizes (a float
// comparison it would not), the positions from searches that stop at them;
// equal zeros of either sign are found alike. A NaN, which orders nothing,
// leaves the answer to std::minmax_element itself. `count` is at least 1.
inline std::pair<std::size_t, std::size_t> matrix_extremes(const float* values, std::size_t count)
{
    int32_t low_order = INT32_MAX;
    int32_t high_order = INT32_MIN;
    for (std::size_t i = 0; i < count; ++i) {
        int32_t bits;
        std::memcpy(&bits, values + i, sizeof bits);
        const int32_t order = float_order(bits);
        low_order = std::min(low_order, order);
        high_order = std::max(high_order, order);
    }
    constexpr int32_t kPlusInfinity = 0x7F800000;
    if (high_order > kPlusInfinity || low_order < float_order(static_cast<int32_t>(0xFF800000u))) {
        const auto range = std::minmax_element(values, values + count);
        return {static_cast<std::size_t>(range.first - values), static_cast<std::size_t>(range.second - values)};
    }
    float low;
    float high;
    const int32_t low_bits = float_order(low_order);
    const int32_t high_bits = float_order(high_order);
    std::memcpy(&low, &low_bits, sizeof low);
    std::memcpy(&high, &high_bits, sizeof high);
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
