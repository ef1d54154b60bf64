// Exports of the whole frame: lifecycle, feeding, temperatures, parameters,
// colour and isotherms.
#include "frame.h"

#include "handle_registry.h"
#include "palettor.h"
#include "raw_enum.h"
#include "tempcore.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <sys/time.h>

using namespace sensekern::detail;

namespace {

// The imaging range in use: in automatic imaging the automatic one.
bool range_in_use(Frame& f, uint16_t* low, uint16_t* high)
{
    // The palettor's imaging type decides which of its two ranges is in use.
    int32_t type = 0;
    if (!palettor_get_imaging_type(f.imaging(), &type)) {
        return false;
    }
    return type == PALETTOR_IMAGING_AUTO ? palettor_get_auto_range(f.imaging(), low, high)
                                         : palettor_get_range(f.imaging(), low, high);
}

// Moves one end of the range in use, under one hold of the frame's lock,
// while it stays on its side of the other end.
bool set_range_end(void* handle, const char* function, bool low_end, uint16_t value)
{
    // Reading the range in use, checking the order and setting one end all happen in one
    // with_frame call. In automatic imaging, the end is therefore judged against the automatic
    // range.
    return with_frame(handle, function, [&](Frame& f) {
        uint16_t low = 0;
        uint16_t high = 0;
        return range_in_use(f, &low, &high) && keeps_range_order(function, low_end, value, low, high) &&
               (low_end ? palettor_set_low_of_range(f.imaging(), value)
                        : palettor_set_high_of_range(f.imaging(), value));
    });
}

// The extreme AD of the whole frame and its temperature.
bool frame_extreme(void* handle, bool hottest, tagPAD* position, float* temperature, const char* function)
{
    // A null object name makes extreme_reading search the whole frame rather than one object.
    return with_frame(handle, function,
                      [&](Frame& f) { return extreme_reading(f, nullptr, hottest, position, temperature); });
}

using ShapeQuery = bool (*)(void*, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t*, uint16_t*, uint16_t*,
                            uint16_t*, uint16_t*, uint16_t*, uint16_t*);

// Shared by the line and rectangle exports. query finds the hottest pixel, the coldest pixel and
// the average AD of the shape given by the two corner points.
bool shape_temperature(void* handle, ShapeQuery query, const char* function, uint16_t x1, uint16_t y1,
                       uint16_t x2, uint16_t y2, uint16_t* max_x, uint16_t* max_y, uint16_t* max_ad,
                       float* max, uint16_t* min_x, uint16_t* min_y, uint16_t* min_ad, float* min,
                       uint16_t* avg_ad, float* avg)
{
    return with_frame(handle, function, [&](Frame& f) {
        uint16_t hx = 0, hy = 0, had = 0, cx = 0, cy = 0, cad = 0, aad = 0;
        float ht = 0.0f, ct = 0.0f, at = 0.0f;
        // The extremes convert as pixels at their positions. The average has no position, so it
        // converts through the frame's plain AD conversion. Any failure, or a frame without a
        // plane, fails the call with no output written.
        if (!f.has_plane() || !query(f.ad(), x1, y1, x2, y2, &hx, &hy, &had, &cx, &cy, &cad, &aad) ||
            !f.pixel_temperature(hx, hy, had, &ht) || !f.pixel_temperature(cx, cy, cad, &ct) ||
            !f.convert(&aad, 1, &at)) {
            return false;
        }
        put(max_x, hx);
        put(max_y, hy);
        put(max_ad, had);
        put(max, ht);
        put(min_x, cx);
        put(min_y, cy);
        put(min_ad, cad);
        put(min, ct);
        put(avg_ad, aad);
        put(avg, at);
        return true;
    });
}

bool shape_temperature_pads(void* handle, ShapeQuery query, const char* function, uint16_t x1, uint16_t y1,
                            uint16_t x2, uint16_t y2, tagPAD* max_position, float* max, tagPAD* min_position,
                            float* min, uint16_t* avg_ad, float* avg)
{
    // Zeroed tagPADs receive each extreme's x, y and AD and are handed out whole.
    tagPAD hot{};
    tagPAD cold{};
    if (!shape_temperature(handle, query, function, x1, y1, x2, y2, &hot.x, &hot.y, &hot.ad, max, &cold.x,
                           &cold.y, &cold.ad, min, avg_ad, avg)) {
        return false;
    }
    put(max_position, hot);
    put(min_position, cold);
    return true;
}

bool set_param(void* handle, Frame::Param which, float value, const char* function)
{
    return with_frame(handle, function, [&](Frame& f) { return f.set_param(which, value); });
}

// Takes a plain function pointer, so only lambdas that capture nothing can be passed.
bool palettor_call(void* handle, const char* function, bool (*call)(Frame&))
{
    return with_frame(handle, function, [&](Frame& f) { return call(f); });
}

// Isotherm band of temperatures as the palettor AD band.
bool band_of(Frame& f, float low, float high, uint16_t* ad_low, uint16_t* ad_high)
{
    // Non-finite ends, or a high below low, are refused. Low equal to high is allowed.
    if (!std::isfinite(low) || !std::isfinite(high) || high < low) {
        return false;
    }
    if (!f.ad_from_temperature(low, ad_low) || !f.ad_from_temperature(high, ad_high)) {
        return false;
    }
    // The conversion can map the higher temperature to the lower AD, so the ends are put in order.
    // For example, 30 to 40 degrees turning into AD 9000 and 8000 leaves ad_low 8000 and ad_high
    // 9000.
    if (*ad_high < *ad_low) {
        std::swap(*ad_low, *ad_high);
    }
    return true;
}

// The temperatures of a band stay; the AD values that hold them move with
// every change of the conversion (emissivity, ambient, unit, a new frame's
// table or model). Each band is derived again before the palettor paints,
// and sent to it only when its AD band moved.
void follow_conversion(Frame& f)
{
    // Each entry maps a band's handle to the Isotherm the map owns.
    for (auto& entry : f.isotherms()) {
        Isotherm& band = *entry.second;
        uint16_t ad_low = 0;
        uint16_t ad_high = 0;
        // A band whose temperatures no longer convert, or whose AD band is unchanged, is left as
        // the palettor has it.
        if (!band_of(f, band.low, band.high, &ad_low, &ad_high) ||
            (ad_low == band.ad_low && ad_high == band.ad_high)) {
            continue;
        }
        if (!palettor_update_isotherm_ex(f.imaging(), band.id, ad_low, ad_high, band.colour, band.flag ? 1 : 0)) {
            // On failure the stored AD ends stay old, so the next paint tries the update again.
            SK_LOG("follow_conversion", "isotherm %.2f to %.2f keeps its AD band", band.low, band.high);
            continue;
        }
        band.ad_low = ad_low;
        band.ad_high = ad_high;
    }
}

}  // namespace

// --- object ------------------------------------------------------------------------------

bool sensekern_init(void** handle)
{
    // create_handle registers a new Frame. A Frame that is not ready is destroyed again under its
    // tag, so no half-made handle is left.
    if (handle == nullptr || !vy::create_handle<Frame>(handle)) {
        return false;
    }
    if (!frame_of(*handle)->ready()) {
        SK_LOG("sensekern_init", "the frame data object can not be created");
        vy::destroy_handle(handle, kFrameTag);
        return false;
    }
    return true;
}

bool sensekern_uninit(void** handle)
{
    if (handle == nullptr) {
        return false;
    }
    Frame* f = frame_of(*handle);
    if (f == nullptr) {
        return false;
    }
    // A frame with an open recording is refused and stays registered and usable.
    if (f->open_records().load() != 0) {
        SK_LOG("sensekern_uninit", "a recording of this frame is still open");
        return false;
    }
    // A null from unregister_handle fails the call before the frame is touched.
    if (vy::unregister_handle(*handle, kFrameTag) == nullptr) {
        return false;
    }
    // New calls are refused from here on; a call already inside finishes
    // before the frame goes.
    {
        // The empty scope takes the lock and releases it at once. Acquiring it is enough to wait
        // out the call inside, and since the lock belongs to the frame, it is released before
        // delete.
        VyLockGuard wait(f->lock());
    }
    delete f;
    *handle = nullptr;
    return true;
}

// --- feeding ------------------------------------------------------------------------------

bool sensekern_load_calibration_file(void* handle, const char* path)
{
    return with_frame(handle, "sensekern_load_calibration_file",
                      [&](Frame& f) { return f.load_calibration(path); });
}

bool sensekern_set_len_and_range(void* handle, int32_t lens, int32_t range)
{
    return with_frame(handle, "sensekern_set_len_and_range",
                      [&](Frame& f) { return f.select_len_and_range(lens, range); });
}

bool sensekern_set_sensor_temp(void* handle, float s1, float s2, float s3, float s4, float s5)
{
    // The five sensor readings go to the frame as one array, in argument order.
    const float s[5] = {s1, s2, s3, s4, s5};
    return with_frame(handle, "sensekern_set_sensor_temp", [&](Frame& f) { return f.set_sensors(s); });
}

bool sensekern_set_ad_frame(void* handle, const uint16_t* ad, uint16_t width, uint16_t height)
{
    return with_frame(handle, "sensekern_set_ad_frame", [&](Frame& f) {
        // The plane is checked and stored first, and only an accepted plane gets a capture time.
        if (!f.set_plane(ad, width, height, "sensekern_set_ad_frame")) {
            return false;
        }
        struct timeval now;
        // The capture time is the wall clock at the moment the plane was set, with seconds and
        // microseconds each cut to 32 bits. sensekern_set_capture_time can replace it afterwards.
        gettimeofday(&now, nullptr);
        f.set_time(tagTimeVal{static_cast<uint32_t>(now.tv_sec), static_cast<uint32_t>(now.tv_usec)});
        return true;
    });
}

bool sensekern_set_blank_frame(void* handle, uint16_t width, uint16_t height)
{
    // A blank frame of the given size is set without stamping a capture time.
    return with_frame(handle, "sensekern_set_blank_frame",
                      [&](Frame& f) { return f.set_blank(width, height, "sensekern_set_blank_frame"); });
}

bool sensekern_get_ad_frame(void* handle, uint16_t* ad, uint32_t* count)
{
    return count != nullptr && with_frame(handle, "sensekern_get_ad_frame", [&](Frame& f) {
        if (!f.has_plane()) {
            return false;
        }
        // count is both in and out: the capacity in pixels goes in, and the plane's pixel count
        // comes out. A null ad only asks for the count.
        uint32_t capacity = *count;
        *count = static_cast<uint32_t>(f.plane().size());
        if (ad == nullptr) {
            return true;
        }
        // A capacity short of the pixel count fails after the count was already reported.
        if (capacity < f.plane().size()) {
            return false;
        }
        // Each AD is a uint16_t, so the copy is two bytes per pixel: 640 by 512 pixels copy 655360
        // bytes.
        std::memcpy(ad, f.plane().data(), f.plane().size() * 2);
        return true;
    });
}

bool sensekern_set_capture_time(void* handle, const tagTimeVal* time)
{
    // usec must stay below one second, checked before the handle is looked up.
    return time != nullptr && time->usec < 1000000 &&
           with_frame(handle, "sensekern_set_capture_time", [&](Frame& f) {
               f.set_time(*time);
               return true;
           });
}

bool sensekern_get_capture_time(void* handle, tagTimeVal* time)
{
    return time != nullptr && with_frame(handle, "sensekern_get_capture_time", [&](Frame& f) {
               *time = f.time();
               return true;
           });
}

bool sensekern_set_auto_imaging(void* handle, bool on)
{
    return with_frame(handle, "sensekern_set_auto_imaging", [&](Frame& f) {
        // Turning automatic imaging on is left to palettor_auto_adjust.
        if (on) {
            return palettor_auto_adjust(f.imaging());
        }
        // Off keeps the range in use as the manual range: a manual range
        // already set stays as it is.
        int32_t type = PALETTOR_IMAGING_AUTO;
        if (palettor_get_imaging_type(f.imaging(), &type) && type == PALETTOR_IMAGING_MANUAL) {
            return true;
        }
        uint16_t low = 0;
        uint16_t high = 0;
        // The automatic range becomes the manual one only when it can be read and is not empty.
        // Otherwise only the type is set to manual.
        if (palettor_get_auto_range(f.imaging(), &low, &high) && low < high) {
            return palettor_set_range(f.imaging(), low, high);
        }
        return vy_set_imaging_type(f.imaging(), PALETTOR_IMAGING_MANUAL);
    });
}

bool sensekern_set_zoom_factor(void* handle, ImageZoomFactor factor)
{
    // The zoom factor reaches vy as its raw number, with no check here.
    return with_frame(handle, "sensekern_set_zoom_factor",
                      [&](Frame& f) { return vy_ad_set_zoom_factor(f.ad(), vy::raw_enum(factor)); });
}

bool sensekern_get_zoom_factor(void* handle, ImageZoomFactor* factor)
{
    return factor != nullptr && with_frame(handle, "sensekern_get_zoom_factor", [&](Frame& f) {
               uint32_t value = 0;
               if (!vy_ad_get_zoom_factor(f.ad(), &value)) {
                   return false;
               }
               *factor = static_cast<ImageZoomFactor>(value);
               return true;
           });
}

bool sensekern_get_thumbnail_bits(void* handle, uint16_t width, uint16_t height, uint32_t* pixels)
{
    return pixels != nullptr && with_frame(handle, "sensekern_get_thumbnail_bits", [&](Frame& f) {
               if (!f.has_plane()) {
                   return false;
               }
               // follow_conversion runs before painting so the isotherm bands match the present
               // conversion.
               follow_conversion(f);
               return vy_ad_get_thumbnail_bits(f.ad(), width, height, pixels);
           });
}

// --- whole-frame temperatures ----------------------------------------------------------------

bool sensekern_get_temperature_and_ad_from_position(void* handle, uint16_t x, uint16_t y, uint16_t* ad,
                                                    float* temperature)
{
    return with_frame(handle, "sensekern_get_temperature_and_ad_from_position",
                      [&](Frame& f) { return position_reading(f, x, y, ad, temperature); });
}

bool sensekern_get_temperature_from_ad(void* handle, const uint16_t* ad, uint32_t count, float* temperatures)
{
    // Both arrays are required. count decides how many ADs convert, so temperatures must hold that
    // many.
    return ad != nullptr && temperatures != nullptr &&
           with_frame(handle, "sensekern_get_temperature_from_ad",
                      [&](Frame& f) { return f.convert(ad, count, temperatures); });
}

bool sensekern_get_ad_from_temperature(void* handle, float temperature, uint16_t* ad)
{
    return ad != nullptr && with_frame(handle, "sensekern_get_ad_from_temperature",
                                       [&](Frame& f) { return f.ad_from_temperature(temperature, ad); });
}

bool sensekern_get_max_temperature(void* handle, tagPAD* position, float* temperature)
{
    return frame_extreme(handle, true, position, temperature, "sensekern_get_max_temperature");
}

bool sensekern_get_min_temperature(void* handle, tagPAD* position, float* temperature)
{
    return frame_extreme(handle, false, position, temperature, "sensekern_get_min_temperature");
}

bool sensekern_get_avg_temperature(void* handle, uint16_t* ad, float* temperature)
{
    // A null object makes average_reading take the whole frame.
    return with_frame(handle, "sensekern_get_avg_temperature",
                      [&](Frame& f) { return average_reading(f, nullptr, ad, temperature); });
}

bool sensekern_get_all_pixel_temperature(void* handle, float* temperatures)
{
    return temperatures != nullptr && with_frame(handle, "sensekern_get_all_pixel_temperature", [&](Frame& f) {
               // A frame without an AD plane has nothing to convert and fails.
               return f.has_plane() && f.all_temperatures(temperatures);
           });
}

bool sensekern_get_line_temperature(void* handle, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2,
                                    tagPAD* max_position, float* max, tagPAD* min_position, float* min,
                                    uint16_t* avg_ad, float* avg)
{
    // The pads variants hand each extreme out as a tagPAD. The _ex variants below give x, y and AD
    // separately.
    return shape_temperature_pads(handle, vy_ad_get_line_temperature_ex, "sensekern_get_line_temperature", x1, y1,
                                  x2, y2, max_position, max, min_position, min, avg_ad, avg);
}

bool sensekern_get_rect_temperature(void* handle, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2,
                                    tagPAD* max_position, float* max, tagPAD* min_position, float* min,
                                    uint16_t* avg_ad, float* avg)
{
    return shape_temperature_pads(handle, vy_ad_get_rect_temperature_ex, "sensekern_get_rect_temperature", x1, y1,
                                  x2, y2, max_position, max, min_position, min, avg_ad, avg);
}

bool sensekern_get_line_temperature_ex(void* handle, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2,
                                       uint16_t* max_x, uint16_t* max_y, uint16_t* max_ad, float* max,
                                       uint16_t* min_x, uint16_t* min_y, uint16_t* min_ad, float* min,
                                       uint16_t* avg_ad, float* avg)
{
    return shape_temperature(handle, vy_ad_get_line_temperature_ex, "sensekern_get_line_temperature_ex", x1, y1,
                             x2, y2, max_x, max_y, max_ad, max, min_x, min_y, min_ad, min, avg_ad, avg);
}

bool sensekern_get_rect_temperature_ex(void* handle, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2,
                                       uint16_t* max_x, uint16_t* max_y, uint16_t* max_ad, float* max,
                                       uint16_t* min_x, uint16_t* min_y, uint16_t* min_ad, float* min,
                                       uint16_t* avg_ad, float* avg)
{
    return shape_temperature(handle, vy_ad_get_rect_temperature_ex, "sensekern_get_rect_temperature_ex", x1, y1,
                             x2, y2, max_x, max_y, max_ad, max, min_x, min_y, min_ad, min, avg_ad, avg);
}

// --- parameters, calibration, identity ------------------------------------------------------------

bool sensekern_get_temperature_para(void* handle, float* emissivity, float* distance, float* ambient,
                                    float* humidity, float* modify, float* reference, TemperatureUnit* unit)
{
    return with_frame(handle, "sensekern_get_temperature_para", [&](Frame& f) {
        // The parameters are read together, and the unit number is cast to TemperatureUnit as it
        // comes.
        Params p;
        if (!f.get_params(&p)) {
            return false;
        }
        put(emissivity, p.emissivity);
        put(distance, p.distance);
        put(ambient, p.ambient);
        put(humidity, p.humidity);
        put(modify, p.modify);
        put(reference, p.reference);
        put(unit, static_cast<TemperatureUnit>(p.unit));
        return true;
    });
}

bool sensekern_set_emiss(void* handle, float emissivity)
{
    // Each of the six setters below names its parameter through Frame::Param and shares set_param.
    return set_param(handle, Frame::Param::emissivity, emissivity, "sensekern_set_emiss");
}

bool sensekern_set_dist(void* handle, float distance)
{
    return set_param(handle, Frame::Param::distance, distance, "sensekern_set_dist");
}

bool sensekern_set_env_temp(void* handle, float ambient)
{
    return set_param(handle, Frame::Param::ambient, ambient, "sensekern_set_env_temp");
}

bool sensekern_set_rel_hum(void* handle, float humidity)
{
    return set_param(handle, Frame::Param::humidity, humidity, "sensekern_set_rel_hum");
}

bool sensekern_set_modify_temp(void* handle, float modify)
{
    return set_param(handle, Frame::Param::modify, modify, "sensekern_set_modify_temp");
}

bool sensekern_set_enviroment_reference_temperature(void* handle, float reference)
{
    return set_param(handle, Frame::Param::reference, reference, "sensekern_set_enviroment_reference_temperature");
}

bool sensekern_set_temperature_unit(void* handle, TemperatureUnit unit)
{
    // The unit goes to set_unit as its raw number.
    return with_frame(handle, "sensekern_set_temperature_unit",
                      [&](Frame& f) { return f.set_unit(vy::raw_enum(unit)); });
}

bool sensekern_get_handle_of_ad_temp(void* handle, void** calibration)
{
    return calibration != nullptr && with_frame(handle, "sensekern_get_handle_of_ad_temp", [&](Frame& f) {
               // A frame whose calibration() is null has nothing to lend, and calibration is left
               // unchanged.
               if (f.calibration() == nullptr) {
                   return false;
               }
               *calibration = f.lend_calibration();
               return true;
           });
}

bool sensekern_get_supported_lens_info(void* handle, tagLenInfo* items, unsigned char* count)
{
    // count is required, while items goes to the frame as given.
    return count != nullptr && with_frame(handle, "sensekern_get_supported_lens_info",
                                          [&](Frame& f) { return f.supported_lens_info(items, count); });
}

bool sensekern_get_cur_len_range_info(void* handle, tagLenInfo* info)
{
    return info != nullptr &&
           with_frame(handle, "sensekern_get_cur_len_range_info", [&](Frame& f) { return f.lens_info(info); });
}

bool sensekern_get_mac_info(void* handle, char* productor, char* mac_type, char* mac_sn, char* detector_sn,
                            char* product_date_time)
{
    return with_frame(handle, "sensekern_get_mac_info", [&](Frame& f) {
        MacTexts texts;
        // This call succeeds whenever the frame is found. The texts are copied out by
        // copy_mac_texts.
        f.mac_texts(&texts);
        copy_mac_texts(texts, productor, mac_type, mac_sn, detector_sn, product_date_time);
        return true;
    });
}

bool sensekern_get_resolution(void* handle, uint16_t* width, uint16_t* height)
{
    // The size is that of the present AD plane, so the call fails before the first frame.
    return width != nullptr && height != nullptr && with_frame(handle, "sensekern_get_resolution", [&](Frame& f) {
               if (!f.has_plane()) {
                   return false;
               }
               *width = f.width();
               *height = f.height();
               return true;
           });
}

// --- colour ------------------------------------------------------------------------------------------

bool sensekern_get_bits(void* handle, unsigned char* buffer, uint32_t* length)
{
    return length != nullptr && with_frame(handle, "sensekern_get_bits", [&](Frame& f) {
               if (!f.has_plane()) {
                   return false;
               }
               // Four bytes per pixel, computed in 64 bits so the product cannot wrap: 640 by 512
               // pixels need 1310720 bytes.
               const uint64_t needed = static_cast<uint64_t>(f.plane().size()) * 4;
               const uint32_t capacity = *length;
               *length = static_cast<uint32_t>(needed);
               // The needed size is reported before any check. A null buffer therefore just asks
               // for it, and a short buffer still learns it.
               if (buffer == nullptr) {
                   return true;
               }
               if (capacity < needed) {
                   SK_LOG("sensekern_get_bits", "buffer of %u bytes for %llu bytes of pixels", capacity,
                          static_cast<unsigned long long>(needed));
                   return false;
               }
               follow_conversion(f);
               // A buffer aligned for uint32_t is painted in place. Otherwise the pixels go to an
               // aligned vector and are copied byte for byte, since writing uint32_t through a
               // misaligned pointer is not allowed.
               if (reinterpret_cast<uintptr_t>(buffer) % alignof(uint32_t) == 0) {
                   return vy_ad_get_bits(f.ad(), reinterpret_cast<uint32_t*>(buffer));
               }
               std::vector<uint32_t> pixels(f.plane().size());
               if (!vy_ad_get_bits(f.ad(), pixels.data())) {
                   return false;
               }
               std::memcpy(buffer, pixels.data(), pixels.size() * 4);
               return true;
           });
}

bool sensekern_get_palette(void* handle, PALETTE* palette)
{
    return palette != nullptr && with_frame(handle, "sensekern_get_palette", [&](Frame& f) {
               int32_t value = 0;
               if (!palettor_get_palette(f.imaging(), &value)) {
                   return false;
               }
               *palette = static_cast<PALETTE>(value);
               return true;
           });
}

bool sensekern_set_palette(void* handle, PALETTE palette)
{
    return with_frame(handle, "sensekern_set_palette",
                      [&](Frame& f) { return palettor_set_palette(f.imaging(), vy::pass_enum(palette)); });
}

bool sensekern_get_imaging_range(void* handle, uint16_t* low, uint16_t* high)
{
    // In automatic imaging this reports the automatic range, not the stored manual one.
    return low != nullptr && high != nullptr &&
           with_frame(handle, "sensekern_get_imaging_range", [&](Frame& f) { return range_in_use(f, low, high); });
}

bool sensekern_get_colours_of_ad(void* handle, const uint16_t* ad, uint32_t count, uint32_t* colours)
{
    return with_frame(handle, "sensekern_get_colours_of_ad",
                      [&](Frame& f) {
                          // Colours are taken after the isotherm bands follow the conversion, the
                          // same as for painting.
                          follow_conversion(f);
                          return palettor_get_colours_of_ad(f.imaging(), ad, count, colours);
                      });
}

bool sensekern_set_imaging_range(void* handle, uint16_t low, uint16_t high)
{
    return low < high && with_frame(handle, "sensekern_set_imaging_range",
                                    [&](Frame& f) { return palettor_set_range(f.imaging(), low, high); });
}

bool sensekern_set_low_of_imaging_range(void* handle, uint16_t low)
{
    return set_range_end(handle, __func__, true, low);
}

bool sensekern_set_high_of_imaging_range(void* handle, uint16_t high)
{
    return set_range_end(handle, __func__, false, high);
}

bool sensekern_auto_imaging(void* handle)
{
    return with_frame(handle, "sensekern_auto_imaging", [&](Frame& f) {
        // No plane, or an unreadable or empty automatic range, fails without changing the range.
        uint16_t low = 0;
        uint16_t high = 0;
        // The range found from the present frame is kept for the frames after it.
        return f.has_plane() && palettor_get_auto_range(f.imaging(), &low, &high) && low < high &&
               palettor_set_range(f.imaging(), low, high);
    });
}

bool sensekern_get_imaging_algorithm_mode(void* handle, ImagingAlgorithmMode* mode)
{
    return mode != nullptr && with_frame(handle, "sensekern_get_imaging_algorithm_mode", [&](Frame& f) {
               int32_t value = 0;
               if (!palettor_get_algorithm_mode(f.imaging(), &value)) {
                   return false;
               }
               *mode = static_cast<ImagingAlgorithmMode>(value);
               return true;
           });
}

bool sensekern_set_imaging_algorithm_mode(void* handle, ImagingAlgorithmMode mode)
{
    // The mode reaches the palettor as its raw number, with no check here.
    return with_frame(handle, "sensekern_set_imaging_algorithm_mode",
                      [&](Frame& f) { return palettor_set_algorithm_mode(f.imaging(), vy::raw_enum(mode)); });
}

bool sensekern_enable_image_process(void* handle, bool on)
{
    return with_frame(handle, "sensekern_enable_image_process",
                      [&](Frame& f) { return palettor_enable_image_process(f.imaging(), on); });
}

bool sensekern_enable_image_stabilization(void* handle)
{
    // These lambdas capture nothing, so they convert to the function pointer that palettor_call
    // takes.
    return palettor_call(handle, "sensekern_enable_image_stabilization",
                         [](Frame& f) { return palettor_enable_image_stabilization(f.imaging(), true); });
}

bool sensekern_disable_image_stabilization(void* handle)
{
    return palettor_call(handle, "sensekern_disable_image_stabilization",
                         [](Frame& f) { return palettor_enable_image_stabilization(f.imaging(), false); });
}

// --- isotherms ----------------------------------------------------------------------------------------

bool sensekern_add_isotherm(void* handle, float low, float high, uint32_t colour, bool flag, void** isotherm)
{
    // isotherm receives the handle used by later updates and deletes.
    return isotherm != nullptr && with_frame(handle, "sensekern_add_isotherm", [&](Frame& f) {
               uint16_t ad_low = 0;
               uint16_t ad_high = 0;
               int32_t id = 0;
               // The band is derived and the palettor isotherm made before anything is stored, so
               // a refused band leaves no entry.
               if (!band_of(f, low, high, &ad_low, &ad_high) ||
                   !palettor_add_isotherm_ex(f.imaging(), ad_low, ad_high, colour, flag ? 1 : 0, &id)) {
                   SK_LOG("sensekern_add_isotherm", "isotherm %.2f to %.2f is refused", low, high);
                   return false;
               }
               // The Isotherm's own address is both the map key and the handle returned to the
               // caller. The frame's map owns it through the unique_ptr, and it keeps the
               // temperatures so follow_conversion can derive the AD band again.
               std::unique_ptr<Isotherm> band(new Isotherm{low, high, colour, flag, id, ad_low, ad_high});
               Isotherm* key = band.get();
               f.isotherms()[key] = std::move(band);
               *isotherm = key;
               return true;
           });
}

bool sensekern_update_isotherm(void* handle, void* isotherm, float low, float high, uint32_t colour, bool flag)
{
    return with_frame(handle, "sensekern_update_isotherm", [&](Frame& f) {
        // The caller's pointer is only used as a key, so a pointer from another frame or from a
        // deleted band is simply not found.
        auto it = f.isotherms().find(static_cast<Isotherm*>(isotherm));
        uint16_t ad_low = 0;
        uint16_t ad_high = 0;
        // An unknown pointer, a bad band or a palettor refusal fails before any field changes.
        if (it == f.isotherms().end() || !band_of(f, low, high, &ad_low, &ad_high) ||
            !palettor_update_isotherm_ex(f.imaging(), it->second->id, ad_low, ad_high, colour, flag ? 1 : 0)) {
            return false;
        }
        // Only after the palettor accepted are the temperatures, colour, flag and new AD ends
        // stored together.
        Isotherm& band = *it->second;
        band.low = low;
        band.high = high;
        band.colour = colour;
        band.flag = flag;
        band.ad_low = ad_low;
        band.ad_high = ad_high;
        return true;
    });
}

bool sensekern_delete_isotherm(void* handle, void* isotherm)
{
    return with_frame(handle, "sensekern_delete_isotherm", [&](Frame& f) {
        auto it = f.isotherms().find(static_cast<Isotherm*>(isotherm));
        // The palettor's isotherm goes first. erase then destroys the Isotherm, so the caller's
        // pointer no longer names a band.
        if (it == f.isotherms().end() || !palettor_delete_isotherm(f.imaging(), it->second->id)) {
            return false;
        }
        f.isotherms().erase(it);
        return true;
    });
}

bool sensekern_delete_all_isotherm(void* handle)
{
    return with_frame(handle, "sensekern_delete_all_isotherm", [&](Frame& f) {
        if (!palettor_delete_all_isotherm(f.imaging())) {
            return false;
        }
        // The map is emptied only after the palettor dropped all its isotherms, so on failure both
        // stay as they were.
        f.isotherms().clear();
        return true;
    });
}
