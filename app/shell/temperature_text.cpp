#include "shell/temperature_text.h"

#include <cmath>

namespace temperature_text {

QString whole_from_hundred(double value)
{
    if (std::isnan(value)) return QString();
    return QString::asprintf(value >= 100.0 ? "%.0f" : "%.1f", value);
}

QString whole_above_hundred(double value)
{
    return value > 100.0 ? whole_from_hundred(value) : one_decimal(value);
}

QString one_decimal(double value)
{
    if (std::isnan(value)) return QString();
    return QString::asprintf("%.1f", value);
}

QString beyond(double value, double low, double high)
{
    if (low <= high && value >= high) return QStringLiteral("> ") + one_decimal(high);
    if (low <= high && value <= low) return QStringLiteral("< ") + one_decimal(low);
    return QString();
}

QString reading(double value, double low, double high)
{
    const QString clamped = beyond(value, low, high);
    return clamped.isEmpty() ? one_decimal(value) : clamped;
}

QString reading_whole_above_hundred(double value, double low, double high)
{
    const QString clamped = beyond(value, low, high);
    return clamped.isEmpty() ? whole_above_hundred(value) : clamped;
}

QString reading_whole_from_hundred(double value, double low, double high)
{
    const QString clamped = beyond(value, low, high);
    return clamped.isEmpty() ? whole_from_hundred(value) : clamped;
}

}  // namespace temperature_text
