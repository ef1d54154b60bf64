// Temperatures from the unit a frame's temperatures come in to another.
#pragma once

#include "vytypes.h"

namespace unit_conversion {

constexpr float temperature(float value, TemperatureUnit from, TemperatureUnit to)
{
    if (from == to) return value;
    return to == TEMP_UNIT_FAHRENHEIT ? value * 1.8f + 32.0f : (value - 32.0f) / 1.8f;
}

}  // namespace unit_conversion
