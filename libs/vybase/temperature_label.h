// A temperature in the labels drawn over a picture (analysis objects, the
// cursor, the extremes): markpen draws them and thermframe measures them, so
// both write a value alike. Header only.
#pragma once

#include <charconv>
#include <cmath>
#include <string>

namespace vy {

// Whole degrees from 100 up, one decimal below; rounded, never cut. A
// reading at or beyond a limit of the measuring range low..high was clamped
// there and reads as beyond it ("> 150.0", "< -20.0"); low > high: no range
// known. Not a number: empty. The decimal point is '.' whatever the
// process locale.
inline std::string temperature_label(float value, float low, float high)
{
    if (std::isnan(value)) {
        return std::string();
    }
    const auto fixed = [](const char* prefix, float number, int decimals) {
        char digits[64];
        const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, static_cast<double>(number),
                                                       std::chars_format::fixed, decimals);
        return std::string(prefix) + std::string(digits, end.ec == std::errc() ? end.ptr : digits);
    };
    if (low <= high && value >= high) {
        return fixed("> ", high, 1);
    }
    if (low <= high && value <= low) {
        return fixed("< ", low, 1);
    }
    return fixed("", value, value >= 100.0f ? 0 : 1);
}

}  // namespace vy
