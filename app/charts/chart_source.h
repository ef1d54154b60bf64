// What the charts read of an analysis object in its frame document.
#pragma once

#include "vytypes.h"

#include <QString>

#include <vector>

namespace chart_source {

// The object's alias (empty when it has none or the handle is stale).
QString alias_of(void* ana);
// The text after the last backslash or slash of a source name.
QString short_name(const QString& name);
// Reads every temperature of the object into temps (resized to the count,
// capacity kept between calls); false when the object has none or the read
// fails.
bool read_all_temps(void* ana, std::vector<float>& temps);
// The same with the unit of the temperatures, read with them in one step.
bool read_all_temps(void* ana, std::vector<float>& temps, TemperatureUnit& unit);
// The same in `unit`, that of readings taken apart: a unit switched between
// the two reads is converted back.
bool read_all_temps_in(void* ana, std::vector<float>& temps, TemperatureUnit unit);
// Maximum, minimum and average with the unit they are in, read in one step
// (a unit switched meanwhile changes all four or none); untouched and false
// when the object has no temperature (its frame has none yet).
bool read_temps(void* ana, float& f_max, float& f_min, float& f_avg, TemperatureUnit& unit);

}  // namespace chart_source
