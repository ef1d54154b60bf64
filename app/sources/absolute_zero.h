// The lowest temperature there is, in each unit a frame's temperatures come
// in: a typed temperature below it is refused.
#pragma once

#include "vytypes.h"

#include <cmath>

namespace absolute_zero {

// -273.15 in Celsius, -459.67 in Fahrenheit.
constexpr float in_unit(TemperatureUnit unit) { return unit == TEMP_UNIT_FAHRENHEIT ? -459.67f : -273.15f; }

// Whether a temperature can be: finite and not below absolute zero. Compared
// in float, as the limits are kept, so that absolute zero itself passes.
inline bool allows(float value, TemperatureUnit unit) { return std::isfinite(value) && value >= in_unit(unit); }

}  // namespace absolute_zero
