// Readings of the whole frame, of one analysis object or of one pixel, alone
// or together with the unit they are in.
#include "frame.h"

#include "framekit.h"

namespace sensekern {
namespace detail {

// A null ana reads the hottest or coldest pixel of the whole plane; otherwise it reads the
// analysis object named ana. An object's value is converted by ana_temperature, so the object's
// own settings can apply. Outputs are written only when the search and the conversion both
// succeed.
bool extreme_reading(Frame& f, const char* ana, bool hottest, tagPAD* position, float* temperature)
{
    uint16_t x = 0;
    uint16_t y = 0;
    uint16_t ad = 0;
    float t = 0.0f;
    bool ok = false;
    if (ana == nullptr) {
        ok = f.has_plane() &&
             (hottest ? vy_ad_get_max_ad_ex(f.ad(), &x, &y, &ad) : vy_ad_get_min_ad_ex(f.ad(), &x, &y, &ad)) &&
             f.pixel_temperature(x, y, ad, &t);
    } else {
        ok = f.has_plane() &&
             (hottest ? vy_ana_get_max_ad_ex(f.ad(), ana, &x, &y, &ad)
                      : vy_ana_get_min_ad_ex(f.ad(), ana, &x, &y, &ad)) &&
             f.ana_temperature(ana, x, y, ad, &t);
    }
    if (ok) {
        put(position, tagPAD{x, y, ad});
        put(temperature, t);
    }
    return ok;
}

// For an object, ana_self_para supplies its own flag and the two parameters e and d, and these are
// passed to convert. The whole-plane average is converted with the frame's settings.
bool average_reading(Frame& f, const char* ana, uint16_t* ad, float* temperature)
{
    uint16_t avg = 0;
    bool own = false;
    float e = 0.0f;
    float d = 0.0f;
    float t = 0.0f;
    const bool ok = ana == nullptr ? f.has_plane() && vy_ad_get_avg_ad(f.ad(), &avg) && f.convert(&avg, 1, &t)
                                   : f.has_plane() && vy_ana_get_avg_ad(f.ad(), ana, &avg) &&
                                         f.ana_self_para(ana, &own, &e, &d) && f.convert(&avg, 1, &t, own, e, d);
    if (ok) {
        put(ad, avg);
        put(temperature, t);
    }
    return ok;
}

bool position_reading(Frame& f, uint16_t x, uint16_t y, uint16_t* ad, float* temperature)
{
    // The bounds check comes before the plane is indexed, and a missing plane fails the same way.
    if (!f.has_plane() || x >= f.width() || y >= f.height()) {
        return false;
    }
    // The plane is stored row by row. With width 384, pixel (10, 2) is element 2 × 384 + 10 = 778.
    // The product is formed in std::size_t.
    const uint16_t value = f.plane()[static_cast<std::size_t>(y) * f.width() + x];
    float t = 0.0f;
    if (!f.pixel_temperature(x, y, value, &t)) {
        return false;
    }
    put(ad, value);
    put(temperature, t);
    return true;
}

// *count is in and out: on entry it is the buffer's capacity, and on return it is the object's
// pixel count, even when the call is refused. A null temperatures turns the call into a size
// query.
bool all_ana_readings(Frame& f, const char* ana, uint32_t* count, float* temperatures)
{
    uint32_t pixels = 0;
    if (!f.has_plane() || !vy_ana_get_pixel_count(f.ad(), ana, &pixels)) {
        return false;
    }
    const uint32_t capacity = *count;
    *count = pixels;
    if (temperatures == nullptr) {
        return true;
    }
    // For example, a capacity of 50 for a 64-pixel object leaves *count at 64 and returns false.
    if (capacity < pixels) {
        return false;
    }
    std::vector<uint16_t> ads(pixels);
    bool own = false;
    float e = 0.0f;
    float d = 0.0f;
    // An object with no pixels skips the read but still needs its own settings, and then converts
    // zero values.
    if ((pixels != 0 && !vy_ana_get_ad(f.ad(), ana, ads.data())) || !f.ana_self_para(ana, &own, &e, &d)) {
        return false;
    }
    return f.convert(ads.data(), ads.size(), temperatures, own, e, d);
}

namespace {

// The unit is taken from the frame's current parameters, so a reading is paired with the unit
// convert used for it.
bool frame_unit(Frame& f, TemperatureUnit* unit)
{
    Params p;
    if (!f.get_params(&p)) {
        return false;
    }
    *unit = static_cast<TemperatureUnit>(p.unit);
    return true;
}

}  // namespace

}  // namespace detail
}  // namespace sensekern

using namespace sensekern::detail;

bool sensekern_get_readings(void* handle, const char* ana, SensekernReadings* readings)
{
    // The readings go into a local struct and are copied to *readings only when all four steps
    // succeed. A failure leaves the caller's struct unchanged.
    return readings != nullptr && with_frame(handle, "sensekern_get_readings", [&](Frame& f) {
               SensekernReadings r{};
               if (!extreme_reading(f, ana, true, &r.max_position, &r.max) ||
                   !extreme_reading(f, ana, false, &r.min_position, &r.min) ||
                   !average_reading(f, ana, &r.avg_ad, &r.avg) || !frame_unit(f, &r.unit)) {
                   return false;
               }
               *readings = r;
               return true;
           });
}

bool sensekern_get_position_reading(void* handle, uint16_t x, uint16_t y, uint16_t* ad, float* temperature,
                                    TemperatureUnit* unit)
{
    // temperature and unit are required, while ad may be null.
    return temperature != nullptr && unit != nullptr &&
           with_frame(handle, "sensekern_get_position_reading", [&](Frame& f) {
               uint16_t a = 0;
               float t = 0.0f;
               TemperatureUnit u = TEMP_UNIT_CELSIUS;
               if (!position_reading(f, x, y, &a, &t) || !frame_unit(f, &u)) {
                   return false;
               }
               put(ad, a);
               *temperature = t;
               *unit = u;
               return true;
           });
}

bool sensekern_ana_get_temperature_reading(void* handle, const char* ana, uint32_t* count, float* temperatures,
                                           TemperatureUnit* unit)
{
    // unit is written only when the readings and the unit were both obtained. *count may still
    // have been updated on a refusal.
    return count != nullptr && unit != nullptr && ana != nullptr &&
           with_frame(handle, "sensekern_ana_get_temperature_reading", [&](Frame& f) {
               // A buffer too small is refused with the count it needs.
               const bool read = all_ana_readings(f, ana, count, temperatures);
               TemperatureUnit u = TEMP_UNIT_CELSIUS;
               if (!read || !frame_unit(f, &u)) {
                   return false;
               }
               *unit = u;
               return true;
           });
}

bool sensekern_get_all_pixel_reading(void* handle, float* temperatures, TemperatureUnit* unit)
{
    // unit is set only after all_temperatures and frame_unit both succeed.
    return temperatures != nullptr && unit != nullptr &&
           with_frame(handle, "sensekern_get_all_pixel_reading", [&](Frame& f) {
               TemperatureUnit u = TEMP_UNIT_CELSIUS;
               if (!f.has_plane() || !f.all_temperatures(temperatures) || !frame_unit(f, &u)) {
                   return false;
               }
               *unit = u;
               return true;
           });
}
