// Temperatures typed into the fields that take one, and the reason a field
// gives for refusing one: no number, or a temperature below absolute zero in
// the unit in force. Header only.
#pragma once

#include "vytypes.h"

#include <QCoreApplication>
#include <QString>

namespace roadtest {

enum class Typed { taken, not_a_number, below_absolute_zero };

struct TypedTemperature {
    TemperatureUnit unit;
    const char* text;
    Typed outcome;
};

// The texts every temperature field is tried with, in both units.
inline constexpr TypedTemperature kTypedTemperatures[] = {
    {TEMP_UNIT_CELSIUS, "-", Typed::not_a_number},
    {TEMP_UNIT_CELSIUS, "abc", Typed::not_a_number},
    {TEMP_UNIT_CELSIUS, "-300", Typed::below_absolute_zero},
    {TEMP_UNIT_CELSIUS, "-273.16", Typed::below_absolute_zero},
    {TEMP_UNIT_CELSIUS, "-273.15", Typed::taken},
    {TEMP_UNIT_CELSIUS, "0", Typed::taken},
    {TEMP_UNIT_CELSIUS, "1200", Typed::taken},
    {TEMP_UNIT_FAHRENHEIT, "-459.68", Typed::below_absolute_zero},
    {TEMP_UNIT_FAHRENHEIT, "-459.67", Typed::taken},
};

// The translated reason shown for a refused text.
inline QString refusal_reason(Typed outcome, TemperatureUnit unit)
{
    if (outcome == Typed::not_a_number) {
        return QCoreApplication::translate("ItemCommonDef", "温度不是数值，请修改！");
    }
    return QCoreApplication::translate("ItemCommonDef", "温度低于绝对零度（%1），请修改！")
        .arg(unit == TEMP_UNIT_FAHRENHEIT ? QStringLiteral("-459.67℉") : QStringLiteral("-273.15℃"));
}

}  // namespace roadtest
