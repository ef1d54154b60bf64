// A temperature in the labels drawn over a picture (analysis objects, the
// cursor, the extremes): markpen draws them and thermframe measures them, so
// both write a value alike. Header only.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

namespace vy {

// Whole degrees from 100 up, one decimal below; rounded, never cut. A
// reading at or beyond a limit of the measuring range low..high was clamped
// there and reads as beyond it ("> 150.0", "< -20.0"); low > high: no range
// known. Not a number: empty.
inline std::string temperature_label(float value, float low, float high)
{
    if (std::isnan(value)) {
        return std::string();
    }
    char text[64];
    if (low <= high && value >= high) {
        std::snprintf(text, sizeof text, "> %.1f", static_cast<double>(high));
    } else if (low <= high && value <= low) {
        std::snprintf(text, sizeof text, "< %.1f", static_cast<double>(low));
    } else {
        std::snprintf(text, sizeof text, value >= 100.0f ? "%.0f" : "%.1f", static_cast<double>(value));
    }
    return text;
}

}  // namespace vy
