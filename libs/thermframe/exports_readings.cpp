// Readings with their unit: the hottest and coldest pixel and the average of
// the frame or of one object, read in one step.
#include "thermframe.h"

#include "export_guard.h"
#include "registry.h"
#include "rotation.h"
#include "sensekern.h"

using namespace thermframe::detail;

namespace {

// ana null: the whole frame.
bool readings_of(void* handle, const char* ana, const char* function, ThermframeReadings& readings)
{
    // The whole read runs inside with_doc for this handle, and its result is returned as is;
    // readings is written only after the sensekern fetch succeeds, so a failed call leaves it
    // untouched.
    return with_doc(handle, function, [&](FrameDoc& doc) {
        SensekernReadings r{};
        if (!with_sensekern(doc, [&](void* sk) { return sensekern_get_readings(sk, ana, &r); })) {
            return false;
        }
        // Rotation, width and height are loaded once, so both extreme positions are converted with
        // the same values even if another thread changes them meanwhile.
        const int32_t rotation = doc.rotation.load();
        const uint16_t width = doc.width.load();
        const uint16_t height = doc.height.load();
        // Only the max and min positions are converted; the temperatures, AD values and unit are
        // copied over unchanged.
        abs_to_direction(rotation, width, height, r.max_position.x, r.max_position.y);
        abs_to_direction(rotation, width, height, r.min_position.x, r.min_position.y);
        readings.max_x = r.max_position.x;
        readings.max_y = r.max_position.y;
        readings.max_ad = r.max_position.ad;
        readings.max = r.max;
        readings.min_x = r.min_position.x;
        readings.min_y = r.min_position.y;
        readings.min_ad = r.min_position.ad;
        readings.min = r.min;
        readings.avg_ad = r.avg_ad;
        readings.avg = r.avg;
        readings.unit = r.unit;
        return true;
    });
}

}  // namespace

bool thermframe_get_readings(void* handle, ThermframeReadings& readings)
{
    // Passing __func__ lets with_doc report the name of this export rather than the helper's.
    return readings_of(handle, nullptr, __func__, readings);
}

bool thermframe_ana_get_readings(void* handle, const std::string& str, ThermframeReadings& readings)
{
    return readings_of(handle, str.c_str(), __func__, readings);
}

bool thermframe_ana_get_readings(void* ana, ThermframeReadings& readings)
{
    FrameDoc* doc = nullptr;
    std::string text;
    // The analysis handle is first resolved to its document and text. The document then goes back
    // through the string overload as an ordinary frame handle, so with_doc checks it again.
    return resolve_handle(ana, doc, text) && thermframe_ana_get_readings(static_cast<void*>(doc), text, readings);
}

bool thermframe_get_reading_from_position(void* handle, uint16_t x, uint16_t y, float& t, TemperatureUnit& unit)
{
    return with_doc(handle, __func__, [&](FrameDoc& doc) {
        // x and y are by-value copies, so converting them in place changes nothing for the caller.
        direction_to_abs(doc.rotation.load(), doc.width.load(), doc.height.load(), x, y);
        return with_sensekern(doc,
                              [&](void* sk) { return sensekern_get_position_reading(sk, x, y, nullptr, &t, &unit); });
    });
}

bool thermframe_ana_get_all_readings(void* ana, float* temps, uint32_t& count, TemperatureUnit& unit)
{
    FrameDoc* doc = nullptr;
    std::string text;
    if (!resolve_handle(ana, doc, text)) {
        return false;
    }
    return with_doc(doc, __func__, [&](FrameDoc& d) {
        return with_sensekern(d, [&](void* sk) {
            // With no buffer, the capacity passed is zero. n is in-out, and its value after the
            // call is written back to count whether or not the call succeeded.
            uint32_t n = temps == nullptr ? 0 : count;
            const bool done = sensekern_ana_get_temperature_reading(sk, text.c_str(), &n, temps, &unit);
            count = n;
            return done;
        });
    });
}

bool thermframe_get_all_readings(void* handle, float* temps, TemperatureUnit& unit)
{
    // A null buffer fails at once, before the document is touched. No length is passed along.
    return temps != nullptr && with_doc(handle, __func__, [&](FrameDoc& doc) {
               return with_sensekern(doc, [&](void* sk) { return sensekern_get_all_pixel_reading(sk, temps, &unit); });
           });
}
