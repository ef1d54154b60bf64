/*
 * Wrappers over the thermframe calls on an analysis-object handle. Each checks the handle for
 * null, turns the library's results into Qt or std::vector values, and reports a failed read as
 * false.
 */
#include "charts/chart_source.h"

#include "sources/unit_conversion.h"
#include "thermframe.h"

#include <algorithm>
#include <string>

namespace chart_source {

// No analysis object has more points than a picture of 4096 x 4096 pixels.
constexpr uint32_t kMaxPoints = 4096u * 4096u;

QString alias_of(void* ana)
{
    std::string alias;
    if (ana == nullptr || !thermframe_ana_get_alias(ana, alias)) {
        return QString();
    }
    return QString::fromStdString(alias);
}

QString short_name(const QString& name)
{
    // lastIndexOf gives -1 for a missing separator, so a name with neither is returned whole;
    // "C:\a/b.jpg" gives "b.jpg".
    const int cut = std::max(name.lastIndexOf('\\'), name.lastIndexOf('/'));
    return cut >= 0 ? name.mid(cut + 1) : name;
}

bool read_all_temps(void* ana, std::vector<float>& temps)
{
    TemperatureUnit unit = TEMP_UNIT_CELSIUS;
    return read_all_temps(ana, temps, unit);
}

bool read_all_temps(void* ana, std::vector<float>& temps, TemperatureUnit& unit)
{
    // A null buffer asks only for the count, which is bounded by kMaxPoints before any memory is
    // sized for it.
    uint32_t count = 0;
    if (ana == nullptr || !thermframe_ana_get_all_readings(ana, nullptr, count, unit) || count == 0 ||
        count > kMaxPoints) {
        return false;
    }
    temps.resize(count);
    uint32_t got = count;
    // got goes in as the buffer's size; a result of zero or above that size is refused, and a
    // smaller one shrinks temps.
    if (!thermframe_ana_get_all_readings(ana, temps.data(), got, unit) || got == 0 || got > count) {
        return false;
    }
    temps.resize(got);
    return true;
}

bool read_all_temps_in(void* ana, std::vector<float>& temps, TemperatureUnit unit)
{
    TemperatureUnit got = unit;
    if (!read_all_temps(ana, temps, got)) {
        return false;
    }
    // got now holds the unit the values were read in; they are converted to the unit asked for.
    unit_conversion::temperatures(temps.data(), temps.size(), got, unit);
    return true;
}

bool read_temps(void* ana, float& f_max, float& f_min, float& f_avg, TemperatureUnit& unit)
{
    ThermframeReadings readings{};
    if (ana == nullptr || !thermframe_ana_get_readings(ana, readings)) {
        return false;
    }
    f_max = readings.max;
    f_min = readings.min;
    f_avg = readings.avg;
    unit = readings.unit;
    return true;
}

}  // namespace chart_source
