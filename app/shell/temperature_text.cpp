/*
 * Thin wrappers that turn the shared formatter's std::string into a QString. Each function picks
 * one vy::WholeDegrees mode. The ones without a measuring range pass low 1.0 above high 0.0, which
 * the header gives as "no range known", so no value reads as beyond. beyond alone calls
 * vy::beyond_range.
 */
#include "shell/temperature_text.h"

#include "temperature_label.h"

namespace temperature_text {

namespace {

// The one formatter the libraries draw with; no range known.
constexpr double kNoLow = 1.0;
constexpr double kNoHigh = 0.0;

// The single conversion point; fromStdString reads the formatter's bytes as UTF-8.
QString text(double value, double low, double high, vy::WholeDegrees whole)
{
    return QString::fromStdString(vy::temperature_reading(value, low, high, whole));
}

}  // namespace

QString whole_from_hundred(double value) { return text(value, kNoLow, kNoHigh, vy::WholeDegrees::from_hundred); }

QString whole_above_hundred(double value) { return text(value, kNoLow, kNoHigh, vy::WholeDegrees::above_hundred); }

QString one_decimal(double value) { return text(value, kNoLow, kNoHigh, vy::WholeDegrees::never); }

QString beyond(double value, double low, double high) { return QString::fromStdString(vy::beyond_range(value, low, high)); }

QString reading(double value, double low, double high) { return text(value, low, high, vy::WholeDegrees::never); }

QString reading_whole_above_hundred(double value, double low, double high)
{
    return text(value, low, high, vy::WholeDegrees::above_hundred);
}

QString reading_whole_from_hundred(double value, double low, double high)
{
    return text(value, low, high, vy::WholeDegrees::from_hundred);
}

}  // namespace temperature_text
