// The one text of a temperature wherever the system shows or prints it: the
// labels markpen draws over a picture and thermframe measures, the palette
// bar of saved pictures, and every text of the program (its
// shell/temperature_text.h writes through these). Header only.
#pragma once

#include <charconv>
#include <cmath>
#include <string>

namespace vy {

// Where a reading inside the range drops its decimal.
enum class WholeDegrees {
    never,         // always one decimal
    from_hundred,  // 100 and above in whole degrees
    above_hundred  // above 100 in whole degrees, 100.0 itself with its decimal
};

// `number` rounded (never cut) to `decimals` places after `prefix`; the
// decimal point is '.' whatever the process locale. A reading that rounds
// to zero reads "0.0", never "-0.0".
inline std::string fixed_temperature(const char* prefix, double number, int decimals)
{
    char digits[64];
    const std::to_chars_result end =
        std::to_chars(digits, digits + sizeof digits, number, std::chars_format::fixed, decimals);
    std::string text(digits, end.ec == std::errc() ? end.ptr : digits);
    if (text.size() > 1 && text[0] == '-' && text.find_first_not_of("0.", 1) == std::string::npos) {
        text.erase(0, 1);
    }
    return std::string(prefix) + text;
}

// A reading at or beyond a limit of the measuring range low..high was
// clamped there and reads as beyond it ("> 150.0", "< -20.0"). Empty inside
// the range and when low > high (no range known).
inline std::string beyond_range(double value, double low, double high)
{
    if (low <= high && value >= high) {
        return fixed_temperature("> ", high, 1);
    }
    if (low <= high && value <= low) {
        return fixed_temperature("< ", low, 1);
    }
    return std::string();
}

// A reading of the measuring range low..high (low > high: no range known),
// or as beyond it. Not a number: empty.
inline std::string temperature_reading(double value, double low, double high, WholeDegrees whole)
{
    if (std::isnan(value)) {
        return std::string();
    }
    const std::string beyond = beyond_range(value, low, high);
    if (!beyond.empty()) {
        return beyond;
    }
    const bool whole_number = (whole == WholeDegrees::from_hundred && value >= 100.0) ||
                              (whole == WholeDegrees::above_hundred && value > 100.0);
    return fixed_temperature("", value, whole_number ? 0 : 1);
}

// A lens record's measuring range low..high holds whole degrees Celsius;
// readings in Fahrenheit are clamped at its limits converted and cut to
// whole degrees, which are the limits they are compared with.
template <class T>
inline void measuring_range_in_unit(bool fahrenheit, T& low, T& high)
{
    if (fahrenheit) {
        low = static_cast<T>(std::trunc(static_cast<float>(low) * 1.8f + 32.0f));
        high = static_cast<T>(std::trunc(static_cast<float>(high) * 1.8f + 32.0f));
    }
}

// The labels' form: whole degrees from 100 up, one decimal below.
inline std::string temperature_label(float value, float low, float high)
{
    return temperature_reading(value, low, high, WholeDegrees::from_hundred);
}

}  // namespace vy
