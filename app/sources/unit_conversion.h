// Temperatures from the unit a frame's temperatures come in to another.
#pragma once

#include "vytypes.h"

#include <cstddef>

namespace unit_conversion {

constexpr float temperature(float value, TemperatureUnit from, TemperatureUnit to)
{
    if (from == to) return value;
    return to == TEMP_UNIT_FAHRENHEIT ? value * 1.8f + 32.0f : (value - 32.0f) / 1.8f;
}

// Many temperatures in place, e.g. a matrix brought to the unit of readings
// taken with it in another read.
inline void temperatures(float* values, std::size_t count, TemperatureUnit from, TemperatureUnit to)
{
    if (from == to) return;
    for (std::size_t i = 0; i < count; ++i) values[i] = temperature(values[i], from, to);
}

}  // namespace unit_conversion
