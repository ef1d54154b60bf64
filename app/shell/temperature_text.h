#pragma once
// The one text of a temperature wherever the program shows or prints it.
// Values are rounded, never cut, so that one value reads alike on the
// screen, in its charts and tables and in every report.

#include <QString>

namespace temperature_text {

// Whole degrees from 100 up, one decimal below. Not a number: empty.
QString whole_from_hundred(double value);
// Whole degrees above 100, one decimal up to 100 (100.0 itself).
QString whole_above_hundred(double value);
// Always one decimal. Not a number: empty.
QString one_decimal(double value);
// A value at or beyond a limit of the measuring range low..high was clamped
// there and reads as beyond it ("> 150.0", "< -20.0"). Empty inside the
// range, and when low > high (no range known).
QString beyond(double value, double low, double high);
// A reading of the measuring range low..high, one decimal, or as beyond it.
QString reading(double value, double low, double high);
// A reading with whole degrees above 100, or as beyond the range.
QString reading_whole_above_hundred(double value, double low, double high);
// A reading with whole degrees from 100 up, or as beyond the range.
QString reading_whole_from_hundred(double value, double low, double high);

}  // namespace temperature_text
