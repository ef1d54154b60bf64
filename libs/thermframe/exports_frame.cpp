// Whole-frame exports: temperatures, parameters, colour, recording, buffers.
#include "thermframe.h"

#include "export_guard.h"
#include "rotation.h"
#include "sensekern.h"
#include "tempcore.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

using thermframe::detail::ByteBuffer;
using thermframe::detail::FrameDoc;
using thermframe::detail::pass_enum;
using thermframe::detail::raw_enum;
using thermframe::detail::with_doc;
using thermframe::detail::with_sensekern;

namespace {

// Size of each of the four text slots that mac_texts hands to sensekern.
constexpr size_t kMacTextCapacity = 1024;

// Forwarding without the sensekern lock.
template <class Call>
bool forward(void* handle, const char* function, Call call)
{
    // Only with_doc's handle checks apply; the call runs alongside other sensekern users.
    return with_doc(handle, function, [&](FrameDoc& doc) { return call(doc.sensekern_handle()); });
}

// Like forward, but the call runs inside with_sensekern, which serialises it with the other locked
// sensekern work.
template <class Call>
bool forward_locked(void* handle, const char* function, Call call)
{
    return with_doc(handle, function, [&](FrameDoc& doc) { return with_sensekern(doc, call); });
}

// Converts a position in sensor coordinates, in place, into the displayed orientation, using the
// current rotation and the stored frame size.
void to_display(FrameDoc& doc, uint16_t& x, uint16_t& y)
{
    thermframe::detail::abs_to_direction(doc.rotation.load(), doc.width.load(), doc.height.load(),
                                         x, y);
}

bool set_buffer(void* handle, const char* function, ByteBuffer FrameDoc::*member,
                const unsigned char* data, uint32_t length)
{
    // Null data with a nonzero length is refused before the document is touched; null with length
    // zero empties the buffer.
    if (data == nullptr && length != 0) {
        return false;
    }
    return with_doc(handle, function, [&](FrameDoc& doc) {
        VyLockGuard guard(doc.buffers_lock);
        if (!guard) {
            return false;
        }
        ByteBuffer& buffer = doc.*member;
        // The block only ever grows. With a capacity of 100, setting 40 bytes reuses the block and
        // sets the length to 40.
        if (buffer.capacity < length) {
            // Allocation does not throw; on failure the error is logged and the old buffer stays
            // as it was.
            std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[length]);
            if (!block) {
                TF_ERROR(function, "no memory for %u bytes", length);
                return false;
            }
            buffer.data = std::move(block);
            buffer.capacity = length;
        }
        // The copy is skipped for zero length, where data may be null.
        if (length != 0) {
            std::memcpy(buffer.data.get(), data, length);
        }
        buffer.length = length;
        return true;
    });
}

// length goes in as the caller's capacity and comes back as the stored size. A null output only
// asks for the size. A buffer that is too small fails but still reports the size: passing 16 for
// 40 stored bytes returns false with length 40.
bool get_buffer(void* handle, const char* function, ByteBuffer FrameDoc::*member,
                unsigned char* out, uint32_t& length)
{
    return with_doc(handle, function, [&](FrameDoc& doc) {
        VyLockGuard guard(doc.buffers_lock);
        if (!guard) {
            return false;
        }
        const ByteBuffer& buffer = doc.*member;
        const uint32_t capacity = length;
        length = buffer.length;
        if (out == nullptr) {
            return true;
        }
        if (capacity < buffer.length) {
            return false;
        }
        if (buffer.length != 0) {
            std::memcpy(out, buffer.data.get(), buffer.length);
        }
        return true;
    });
}

// Copies of the attached buffers, so that sensekern never reads a block
// that another thread is replacing.
struct AttachedCopy {
    std::vector<unsigned char> third;
    std::vector<unsigned char> sound;
    std::vector<unsigned char> user;
};

// Copies all three buffers under the buffers lock, so together they come from one moment.
bool copy_attached(FrameDoc& doc, AttachedCopy& copy)
{
    VyLockGuard guard(doc.buffers_lock);
    if (!guard) {
        return false;
    }
    auto take = [](const ByteBuffer& b, std::vector<unsigned char>& out) {
        // A buffer that was never allocated becomes an empty vector.
        out.assign(b.data.get(), b.data.get() + (b.data ? b.length : 0));
    };
    take(doc.extra, copy.third);
    take(doc.sound, copy.sound);
    take(doc.user, copy.user);
    return true;
}

// An empty copy is passed to sensekern as null, not as a pointer to empty storage.
const unsigned char* bytes(const std::vector<unsigned char>& v)
{
    return v.empty() ? nullptr : v.data();
}

uint32_t size32(const std::vector<unsigned char>& v)
{
    return static_cast<uint32_t>(v.size());
}

// slot chooses which of the six outputs of sensekern_get_temperature_para is filled; all the
// others and the unit are passed as null. The callers below use 0 emissivity, 1 distance, 2
// ambient temperature, 3 relative humidity, 4 correction temperature, 5 reference temperature.
bool read_para(void* handle, const char* function, int slot, float& value)
{
    return forward(handle, function, [&](void* sk) {
        float* p[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
        p[slot] = &value;
        return sensekern_get_temperature_para(sk, p[0], p[1], p[2], p[3], p[4], p[5], nullptr);
    });
}

// On success the document's stored size is refreshed as a side effect; on failure neither the
// document nor the outputs change.
bool read_resolution(FrameDoc& doc, uint16_t& width, uint16_t& height)
{
    uint16_t w = 0;
    uint16_t h = 0;
    if (!sensekern_get_resolution(doc.sensekern_handle(), &w, &h)) {
        return false;
    }
    doc.width = w;
    doc.height = h;
    width = w;
    height = h;
    return true;
}

bool mac_texts(void* handle, const char* function, std::string* a, std::string* b,
               std::string* c, std::string* sn)
{
    return forward(handle, function, [&](void* sk) {
        // One zeroed block holds four slots of kMacTextCapacity bytes; a slot is passed only when
        // the caller wants that text, and the others go to sensekern as null.
        std::vector<char> texts(4 * kMacTextCapacity, '\0');
        char* buffers[4] = {a ? &texts[0] : nullptr, b ? &texts[kMacTextCapacity] : nullptr,
                            c ? &texts[2 * kMacTextCapacity] : nullptr,
                            sn ? &texts[3 * kMacTextCapacity] : nullptr};
        if (!sensekern_get_mac_info(sk, buffers[0], buffers[1], buffers[2], buffers[3], nullptr)) {
            return false;
        }
        std::string* outs[4] = {a, b, c, sn};
        for (int i = 0; i < 4; ++i) {
            if (outs[i] != nullptr) {
                // strnlen keeps a text without a terminator inside its slot, cutting it at 1024
                // characters. Outputs are written only after sensekern succeeds.
                outs[i]->assign(buffers[i], strnlen(buffers[i], kMacTextCapacity));
            }
        }
        return true;
    });
}

// Imaging changes are manual: automatic imaging is switched off first and
// the document's palette type follows only when sensekern accepts.
template <class Call>
bool set_range(void* handle, const char* function, Call call)
{
    return with_doc(handle, function, [&](FrameDoc& doc) {
        // Switched off before the call, so per-frame ranging cannot overwrite the range being set.
        doc.set_auto_imaging(false);
        if (!call(doc.sensekern_handle())) {
            // Refused: the frame goes on as it was, ranged on every frame
            // when it was.
            if (doc.palette_type == PALETTE_TYPE_AUTO_EVERY_FRAME) {
                doc.set_auto_imaging(true);
            }
            return false;
        }
        // On success the palette type becomes manual, whatever it was before.
        doc.palette_type = PALETTE_TYPE_MANUAL;
        return true;
    });
}

}  // namespace

bool thermframe_get_temp_from_position(void* handle, uint16_t x, uint16_t y, float& t)
{
    return with_doc(handle, __func__, [&](FrameDoc& doc) {
        // The caller's position is taken in display coordinates and turned into sensor coordinates
        // before the query; x and y are copies, so the caller's values do not change.
        thermframe::detail::direction_to_abs(doc.rotation.load(), doc.width.load(),
                                             doc.height.load(), x, y);
        return with_sensekern(doc, [&](void* sk) {
            uint16_t ad;
            // The AD value is read and then discarded.
            return sensekern_get_temperature_and_ad_from_position(sk, x, y, &ad, &t);
        });
    });
}

bool thermframe_get_temp_from_ad(void* handle, uint16_t ad, float& t)
{
    // The single-value form passes a count of 1 over the same call as the array form.
    return forward(handle, __func__,
                   [&](void* sk) { return sensekern_get_temperature_from_ad(sk, &ad, 1, &t); });
}

bool thermframe_get_temp_from_ad(void* handle, uint16_t* ads, uint32_t count, float* temps)
{
    // Null arrays are refused here; the count is passed through unchecked.
    if (ads == nullptr || temps == nullptr) {
        return false;
    }
    return forward(handle, __func__, [&](void* sk) {
        return sensekern_get_temperature_from_ad(sk, ads, count, temps);
    });
}

bool thermframe_get_ad_from_temp(void* handle, float t, uint16_t& ad)
{
    return forward(handle, __func__,
                   [&](void* sk) { return sensekern_get_ad_from_temperature(sk, t, &ad); });
}

namespace {

// Queries the extreme under the sensekern lock, then converts its position into display
// coordinates after that lock is released. On failure no output is written.
template <class Query>
bool extreme(void* handle, const char* function, Query query, uint16_t& x, uint16_t& y,
             uint16_t& ad, float& t)
{
    return with_doc(handle, function, [&](FrameDoc& doc) {
        tagPAD pad{};
        float value = 0.0f;
        if (!with_sensekern(doc, [&](void* sk) { return query(sk, &pad, &value); })) {
            return false;
        }
        to_display(doc, pad.x, pad.y);
        x = pad.x;
        y = pad.y;
        ad = pad.ad;
        t = value;
        return true;
    });
}

}  // namespace

bool thermframe_get_max_temp(void* handle, uint16_t& x, uint16_t& y, uint16_t& ad, float& t)
{
    return extreme(handle, __func__, sensekern_get_max_temperature, x, y, ad, t);
}

bool thermframe_get_min_temp(void* handle, uint16_t& x, uint16_t& y, uint16_t& ad, float& t)
{
    return extreme(handle, __func__, sensekern_get_min_temperature, x, y, ad, t);
}

// Runs under the sensekern lock, unlike the point and area queries below.
bool thermframe_get_avg_temp(void* handle, uint16_t& ad, float& t)
{
    return forward_locked(handle, __func__,
                          [&](void* sk) { return sensekern_get_avg_temperature(sk, &ad, &t); });
}

bool thermframe_get_all_temp(void* handle, float* temps)
{
    // Only a null buffer is refused here.
    if (temps == nullptr) {
        return false;
    }
    return forward_locked(handle, __func__,
                          [&](void* sk) { return sensekern_get_all_pixel_temperature(sk, temps); });
}

// Coordinates go to sensekern unchanged, with no rotation conversion and without the sensekern
// lock.
bool thermframe_get_line_temperature(void* handle, uint16_t x1, uint16_t y1, uint16_t x2,
                                     uint16_t y2, tagPAD* max_position, float* max,
                                     tagPAD* min_position, float* min, uint16_t* avg_ad, float* avg)
{
    return forward(handle, __func__, [&](void* sk) {
        return sensekern_get_line_temperature(sk, x1, y1, x2, y2, max_position, max, min_position,
                                              min, avg_ad, avg);
    });
}

bool thermframe_get_rect_temperature(void* handle, uint16_t x1, uint16_t y1, uint16_t x2,
                                     uint16_t y2, tagPAD* max_position, float* max,
                                     tagPAD* min_position, float* min, uint16_t* avg_ad, float* avg)
{
    return forward(handle, __func__, [&](void* sk) {
        return sensekern_get_rect_temperature(sk, x1, y1, x2, y2, max_position, max, min_position,
                                              min, avg_ad, avg);
    });
}

// Same query as the line form, with the positions split into separate x, y and AD outputs.
bool thermframe_get_line_temperature_ex(void* handle, uint16_t x1, uint16_t y1, uint16_t x2,
                                        uint16_t y2, uint16_t* max_x, uint16_t* max_y,
                                        uint16_t* max_ad, float* max, uint16_t* min_x,
                                        uint16_t* min_y, uint16_t* min_ad, float* min,
                                        uint16_t* avg_ad, float* avg)
{
    return forward(handle, __func__, [&](void* sk) {
        return sensekern_get_line_temperature_ex(sk, x1, y1, x2, y2, max_x, max_y, max_ad, max,
                                                 min_x, min_y, min_ad, min, avg_ad, avg);
    });
}

bool thermframe_get_rect_temperature_ex(void* handle, uint16_t x1, uint16_t y1, uint16_t x2,
                                        uint16_t y2, uint16_t* max_x, uint16_t* max_y,
                                        uint16_t* max_ad, float* max, uint16_t* min_x,
                                        uint16_t* min_y, uint16_t* min_ad, float* min,
                                        uint16_t* avg_ad, float* avg)
{
    return forward(handle, __func__, [&](void* sk) {
        return sensekern_get_rect_temperature_ex(sk, x1, y1, x2, y2, max_x, max_y, max_ad, max,
                                                 min_x, min_y, min_ad, min, avg_ad, avg);
    });
}

bool thermframe_get_emiss(void* handle, float& value) { return read_para(handle, __func__, 0, value); }
bool thermframe_get_dist(void* handle, float& value) { return read_para(handle, __func__, 1, value); }
bool thermframe_get_env_temp(void* handle, float& value) { return read_para(handle, __func__, 2, value); }
bool thermframe_get_rel_hum(void* handle, float& value) { return read_para(handle, __func__, 3, value); }
bool thermframe_get_modify_temp(void* handle, float& value) { return read_para(handle, __func__, 4, value); }

bool thermframe_get_enviroment_reference_temperature(void* handle, float& value)
{
    return read_para(handle, __func__, 5, value);
}

// Only the unit output is asked for; the six parameters are passed as null.
bool thermframe_get_temperature_unit(void* handle, TemperatureUnit& unit)
{
    return forward(handle, __func__, [&](void* sk) {
        return sensekern_get_temperature_para(sk, nullptr, nullptr, nullptr, nullptr, nullptr,
                                              nullptr, &unit);
    });
}

// Each parameter setter forwards one value to sensekern without the sensekern lock.
bool thermframe_set_emiss(void* handle, float value)
{
    return forward(handle, __func__, [&](void* sk) { return sensekern_set_emiss(sk, value); });
}

bool thermframe_set_dist(void* handle, float value)
{
    return forward(handle, __func__, [&](void* sk) { return sensekern_set_dist(sk, value); });
}

bool thermframe_set_env_temp(void* handle, float value)
{
    return forward(handle, __func__, [&](void* sk) { return sensekern_set_env_temp(sk, value); });
}

bool thermframe_set_rel_hum(void* handle, float value)
{
    return forward(handle, __func__, [&](void* sk) { return sensekern_set_rel_hum(sk, value); });
}

bool thermframe_set_modify_temp(void* handle, float value)
{
    return forward(handle, __func__, [&](void* sk) { return sensekern_set_modify_temp(sk, value); });
}

bool thermframe_set_enviroment_reference_temperature(void* handle, float value)
{
    return forward(handle, __func__, [&](void* sk) {
        return sensekern_set_enviroment_reference_temperature(sk, value);
    });
}

bool thermframe_set_temperature_unit(void* handle, TemperatureUnit unit)
{
    // pass_enum converts the unit to the form sensekern takes.
    return forward(handle, __func__,
                   [&](void* sk) { return sensekern_set_temperature_unit(sk, pass_enum(unit)); });
}

// Takes eight sensor readings. Any reading that is not finite refuses the whole set before the
// state changes; null clears nothing but marks the document as awaiting device readings.
bool thermframe_set_device_sensors(void* handle, const float* values)
{
    return with_doc(handle, __func__, [&](FrameDoc& doc) {
        if (values != nullptr && !std::all_of(values, values + 8, [](float v) { return std::isfinite(v); })) {
            TF_ERROR(__func__, "sensor readings that are no numbers are refused");
            return false;
        }
        std::lock_guard<std::mutex> lock(doc.sensors_mutex);
        doc.sensors = values == nullptr ? FrameDoc::Sensors::kAwaited : FrameDoc::Sensors::kFromDevice;
        if (values != nullptr) {
            std::copy(values, values + 8, doc.device_sensors);
        }
        return true;
    });
}

// Has three states: readings set by the device are copied out; while device readings are awaited
// the call fails; otherwise the readings come from the calibration handle. Null outputs are
// skipped in every case.
bool thermframe_get_sensor_temp(void* handle, float* s1, float* s2, float* s3, float* s4,
                                float* s5, float* s6, float* s7, float* s8)
{
    float* const out[8] = {s1, s2, s3, s4, s5, s6, s7, s8};
    bool from_device = false;
    bool answered = false;
    const bool known = with_doc(handle, __func__, [&](FrameDoc& doc) {
        std::lock_guard<std::mutex> lock(doc.sensors_mutex);
        // Both the awaited and the device state count as device-driven; only the device state has
        // values to give.
        from_device = doc.sensors != FrameDoc::Sensors::kCalibration;
        answered = doc.sensors == FrameDoc::Sensors::kFromDevice;
        for (int i = 0; answered && i < 8; ++i) {
            if (out[i] != nullptr) {
                *out[i] = doc.device_sensors[i];
            }
        }
        return true;
    });
    // A failed document lookup returns false; a device-driven state returns whether readings were
    // given, without asking sensekern.
    if (!known || from_device) {
        return known && answered;
    }
    // Calibration readings come through sensekern's AD-temperature handle, without the sensekern
    // lock.
    return forward(handle, __func__, [&](void* sk) {
        void* calibration = nullptr;
        if (!sensekern_get_handle_of_ad_temp(sk, &calibration)) {
            return false;
        }
        return vy_at_get_sensor_temp(calibration, s1, s2, s3, s4, s5, s6, s7, s8);
    });
}

bool thermframe_get_supported_lens_info(void* handle, tagLenInfo* items, unsigned char* count)
{
    // Only the count pointer is checked here; items is passed through as given.
    if (count == nullptr) {
        return false;
    }
    return forward(handle, __func__,
                   [&](void* sk) { return sensekern_get_supported_lens_info(sk, items, count); });
}

bool thermframe_get_cur_len_range_info(void* handle, tagLenInfo* info)
{
    if (info == nullptr) {
        return false;
    }
    return forward(handle, __func__,
                   [&](void* sk) { return sensekern_get_cur_len_range_info(sk, info); });
}

// Asks for the first three texts and skips the serial number slot.
bool thermframe_get_mac_info(void* handle, std::string& a, std::string& b, std::string& c)
{
    return mac_texts(handle, __func__, &a, &b, &c, nullptr);
}

// Asks for the serial number slot alone.
bool thermframe_get_detector_sn(void* handle, std::string& sn)
{
    return mac_texts(handle, __func__, nullptr, nullptr, nullptr, &sn);
}

bool thermframe_get_resolution(void* handle, uint16_t& width, uint16_t& height)
{
    // Also refreshes the document's stored size, which the coordinate conversions use.
    return with_doc(handle, __func__,
                    [&](FrameDoc& doc) { return read_resolution(doc, width, height); });
}

bool thermframe_get_show_resolution(void* handle, uint16_t& width, uint16_t& height)
{
    return with_doc(handle, __func__, [&](FrameDoc& doc) {
        if (!read_resolution(doc, width, height)) {
            return false;
        }
        const int32_t rotation = doc.rotation.load();
        // Quarter turns swap the sides: a 640x480 frame is shown as 480x640.
        if (rotation == ROTATION_90 || rotation == ROTATION_270) {
            std::swap(width, height);
        }
        return true;
    });
}

bool thermframe_set_wnd_show_resolution(void* handle, uint16_t width, uint16_t height)
{
    // The window size is handed to the document, which decides whether to accept it.
    return with_doc(handle, __func__,
                    [&](FrameDoc& doc) { return doc.set_wnd_show_resolution(width, height); });
}

bool thermframe_get_rotation_angle(void* handle, RotationAngle& angle)
{
    return with_doc(handle, __func__, [&](FrameDoc& doc) {
        angle = static_cast<RotationAngle>(doc.rotation.load());
        return true;
    });
}

bool thermframe_set_rotation_angle(void* handle, RotationAngle angle)
{
    return with_doc(handle, __func__, [&](FrameDoc& doc) {
        // The raw value is checked against the rotation range before it is cast, so an
        // out-of-range enum is refused instead of stored.
        const int32_t raw = raw_enum(angle);
        if (raw < ROTATION_UNSET || raw > ROTATION_180_ALT) {
            return false;
        }
        return doc.set_rotation_angle(static_cast<RotationAngle>(raw));
    });
}

bool thermframe_get_zoom_factor(void* handle, ImageZoomFactor& factor)
{
    return forward(handle, __func__, [&](void* sk) { return sensekern_get_zoom_factor(sk, &factor); });
}

bool thermframe_set_zoom_factor(void* handle, ImageZoomFactor factor)
{
    // Zoom is set through the document rather than directly in sensekern.
    return with_doc(handle, __func__, [&](FrameDoc& doc) { return doc.set_zoom_factor(pass_enum(factor)); });
}

// Converts the caller's point in place, from sensor to display coordinates.
bool thermframe_pt_abs_to_direction(void* handle, uint16_t& x, uint16_t& y)
{
    return with_doc(handle, __func__, [&](FrameDoc& doc) {
        to_display(doc, x, y);
        return true;
    });
}

// The reverse of the call above: display coordinates back to sensor coordinates, in place.
bool thermframe_pt_direction_to_abs(void* handle, uint16_t& x, uint16_t& y)
{
    return with_doc(handle, __func__, [&](FrameDoc& doc) {
        thermframe::detail::direction_to_abs(doc.rotation.load(), doc.width.load(),
                                             doc.height.load(), x, y);
        return true;
    });
}

bool thermframe_get_bits(void* handle, unsigned char* buffer, uint32_t& length)
{
    return with_doc(handle, __func__, [&](FrameDoc& doc) {
        return with_sensekern(doc, [&](void* sk) {
            // The size is read again here: the frame may have changed its
            // resolution since the caller last asked.
            uint16_t w = 0;
            uint16_t h = 0;
            if (!read_resolution(doc, w, h)) {
                return false;
            }
            // Four bytes per pixel, computed in 64 bits: 640x480 needs 1228800 bytes, and any size
            // over UINT32_MAX is refused.
            const uint64_t needed = static_cast<uint64_t>(w) * h * 4;
            if (needed > UINT32_MAX) {
                return false;
            }
            // length goes in as the buffer's capacity and comes back as the needed size; a null
            // buffer only asks for that size.
            const uint32_t capacity = length;
            length = static_cast<uint32_t>(needed);
            if (buffer == nullptr) {
                return true;
            }
            if (capacity < needed) {
                TF_ERROR("thermframe_get_bits", "buffer of %u bytes for a %ux%u frame", capacity,
                         w, h);
                return false;
            }
            // Sensekern gets its own copy of the capacity, so the length returned to the caller
            // stays the needed size.
            uint32_t sensekern_capacity = capacity;
            return sensekern_get_bits(sk, buffer, &sensekern_capacity);
        });
    });
}

bool thermframe_get_palette(void* handle, PALETTE& palette)
{
    return forward(handle, __func__, [&](void* sk) { return sensekern_get_palette(sk, &palette); });
}

bool thermframe_set_palette(void* handle, PALETTE palette)
{
    return with_doc(handle, __func__, [&](FrameDoc& doc) {
        // Automatic imaging is switched off before the palette is set; the document's palette type
        // is left as it is.
        doc.set_auto_imaging(false);
        return sensekern_set_palette(doc.sensekern_handle(), pass_enum(palette));
    });
}

bool thermframe_get_palette_type(void* handle, PaletteType& type)
{
    return with_doc(handle, __func__, [&](FrameDoc& doc) {
        // Reports the type stored in the document, not one read from sensekern.
        type = static_cast<PaletteType>(doc.palette_type.load());
        return true;
    });
}

bool thermframe_set_palette_type(void* handle, PaletteType type)
{
    return with_doc(handle, __func__, [&](FrameDoc& doc) {
        switch (raw_enum(type)) {
        case PALETTE_TYPE_MANUAL:
            doc.set_auto_imaging(false);
            doc.palette_type = PALETTE_TYPE_MANUAL;
            return true;
        case PALETTE_TYPE_AUTO_ONCE:
            // Auto once switches off per-frame ranging and ranges a single time; the type is
            // stored only if that ranging succeeds.
            doc.set_auto_imaging(false);
            if (!sensekern_auto_imaging(doc.sensekern_handle())) {
                return false;
            }
            doc.palette_type = PALETTE_TYPE_AUTO_ONCE;
            return true;
        case PALETTE_TYPE_AUTO_EVERY_FRAME:
            // The type is stored only if per-frame ranging could be switched on.
            if (!doc.set_auto_imaging(true)) {
                return false;
            }
            doc.palette_type = PALETTE_TYPE_AUTO_EVERY_FRAME;
            return true;
        // Raw values outside the three types are refused.
        default:
            return false;
        }
    });
}

bool thermframe_get_imaging_range(void* handle, uint16_t& low, uint16_t& high)
{
    return forward(handle, __func__,
                   [&](void* sk) { return sensekern_get_imaging_range(sk, &low, &high); });
}

bool thermframe_get_colours_of_ad(void* handle, const uint16_t* ad, uint32_t count, uint32_t* colours)
{
    return forward(handle, __func__, [&](void* sk) { return sensekern_get_colours_of_ad(sk, ad, count, colours); });
}

bool thermframe_set_imaging_range(void* handle, uint16_t low, uint16_t high)
{
    // Each range setter goes through set_range, which leaves the palette type manual on success.
    return set_range(handle, __func__,
                     [&](void* sk) { return sensekern_set_imaging_range(sk, low, high); });
}

bool thermframe_set_low_of_imaging_range(void* handle, uint16_t low)
{
    return set_range(handle, __func__,
                     [&](void* sk) { return sensekern_set_low_of_imaging_range(sk, low); });
}

bool thermframe_set_high_of_imaging_range(void* handle, uint16_t high)
{
    return set_range(handle, __func__,
                     [&](void* sk) { return sensekern_set_high_of_imaging_range(sk, high); });
}

bool thermframe_get_imaging_algorithm_mode(void* handle, ImagingAlgorithmMode* mode)
{
    // A null mode is refused before the document is looked up.
    if (mode == nullptr) {
        return false;
    }
    return forward(handle, __func__,
                   [&](void* sk) { return sensekern_get_imaging_algorithm_mode(sk, mode); });
}

bool thermframe_set_imaging_algorithm_mode(void* handle, ImagingAlgorithmMode mode)
{
    return forward(handle, __func__,
                   [&](void* sk) { return sensekern_set_imaging_algorithm_mode(sk, pass_enum(mode)); });
}

bool thermframe_enable_image_process(void* handle, bool on)
{
    return forward(handle, __func__, [&](void* sk) { return sensekern_enable_image_process(sk, on); });
}

bool thermframe_enable_image_stabilization(void* handle)
{
    return forward(handle, __func__, [&](void* sk) { return sensekern_enable_image_stabilization(sk); });
}

bool thermframe_disable_image_stabilization(void* handle)
{
    return forward(handle, __func__,
                   [&](void* sk) { return sensekern_disable_image_stabilization(sk); });
}

namespace {

// Stores a document flag through a pointer to an atomic member; the value is only stored, and
// nothing else is told of the change.
bool set_flag(void* handle, const char* function, std::atomic<bool> FrameDoc::*flag, bool on)
{
    return with_doc(handle, function, [&](FrameDoc& doc) {
        (doc.*flag) = on;
        return true;
    });
}

// Reads the same atomic flag that set_flag writes.
bool get_flag(void* handle, const char* function, std::atomic<bool> FrameDoc::*flag, bool& on)
{
    return with_doc(handle, function, [&](FrameDoc& doc) {
        on = (doc.*flag).load();
        return true;
    });
}

}  // namespace

// The max and min display flags are kept on the document, not in sensekern.
bool thermframe_show_max(void* handle, bool on) { return set_flag(handle, __func__, &FrameDoc::show_max, on); }
bool thermframe_show_min(void* handle, bool on) { return set_flag(handle, __func__, &FrameDoc::show_min, on); }
bool thermframe_is_show_max(void* handle, bool& on) { return get_flag(handle, __func__, &FrameDoc::show_max, on); }
bool thermframe_is_show_min(void* handle, bool& on) { return get_flag(handle, __func__, &FrameDoc::show_min, on); }

bool thermframe_set_use_default_imaging_para_open_file(void* handle, bool on)
{
    // The flag is only stored on the document here.
    return set_flag(handle, __func__, &FrameDoc::use_default_imaging, on);
}

bool thermframe_is_use_default_imaging_para_open_file(void* handle, bool& on)
{
    return get_flag(handle, __func__, &FrameDoc::use_default_imaging, on);
}

bool thermframe_set_sound_data(void* handle, unsigned char* data, uint32_t length)
{
    // Sound and user data are copies held by the document; they go into the blocks and files
    // written by the append calls below.
    return set_buffer(handle, __func__, &FrameDoc::sound, data, length);
}

bool thermframe_get_sound_data(void* handle, unsigned char* buffer, uint32_t& length)
{
    return get_buffer(handle, __func__, &FrameDoc::sound, buffer, length);
}

bool thermframe_set_user_data(void* handle, unsigned char* data, uint32_t length)
{
    return set_buffer(handle, __func__, &FrameDoc::user, data, length);
}

bool thermframe_get_user_data(void* handle, unsigned char* buffer, uint32_t& length)
{
    return get_buffer(handle, __func__, &FrameDoc::user, buffer, length);
}

bool thermframe_start_record(void* handle, std::string& path, void*& record)
{
    // Recording calls run under the sensekern lock; the record handle is returned through the
    // reference.
    return forward_locked(handle, __func__,
                          [&](void* sk) { return sensekern_start_record(sk, path.c_str(), &record); });
}

// The wide-string form of start_record, with the same lock and handle rules.
bool thermframe_start_record_w(void* handle, std::wstring& path, void*& record)
{
    return forward_locked(handle, __func__, [&](void* sk) {
        return sensekern_start_record_w(sk, path.c_str(), &record);
    });
}

bool thermframe_record_one_frame(void* handle, void* record, uint16_t mark_length, void* mark)
{
    return forward_locked(handle, __func__, [&](void* sk) {
        return sensekern_record_one_frame(sk, record, mark_length, mark);
    });
}

// Takes the record handle by reference so sensekern can change it as the record is stopped.
bool thermframe_stop_record(void* handle, void*& record, uint32_t note_length, void* note)
{
    return forward_locked(handle, __func__, [&](void* sk) {
        return sensekern_stop_record(sk, &record, note_length, note);
    });
}

bool thermframe_get_record_file_length(void* handle, void* record, uint32_t& length)
{
    return forward_locked(handle, __func__, [&](void* sk) {
        return sensekern_get_record_file_length(sk, record, &length);
    });
}

bool thermframe_record_fits(void* handle, void* record, bool& fits)
{
    return forward_locked(handle, __func__, [&](void* sk) { return sensekern_record_fits(sk, record, &fits); });
}

// The wide-string form for preparing a record, under the sensekern lock.
bool thermframe_prepare_record_w(void* handle, std::wstring& path, void*& record)
{
    return forward_locked(handle, __func__, [&](void* sk) {
        return sensekern_prepare_record_w(sk, path.c_str(), &record);
    });
}

bool thermframe_take_record_frame(void* handle, void* record, uint16_t mark_length, void* mark)
{
    return forward_locked(handle, __func__, [&](void* sk) {
        return sensekern_take_record_frame(sk, record, mark_length, mark);
    });
}

// Works on the record handle alone: no document, no handle check and no sensekern lock are
// involved.
bool thermframe_flush_record(void* record, int& error)
{
    return sensekern_flush_record(record, &error);
}

// Like flush_record, it bypasses the document; the handle is passed by reference so finishing can
// change it.
bool thermframe_finish_record(void*& record, uint32_t note_length, void* note, int& error)
{
    return sensekern_finish_record(&record, note_length, note, &error);
}

namespace {

// Copies the attached buffers under the buffers lock, releases it, and only then takes the
// sensekern lock, so the two locks are never held together.
template <class Call>
bool append(void* handle, const char* function, Call call)
{
    return with_doc(handle, function, [&](FrameDoc& doc) {
        AttachedCopy copy;
        if (!copy_attached(doc, copy)) {
            return false;
        }
        return with_sensekern(doc, [&](void* sk) { return call(sk, copy); });
    });
}

}  // namespace

bool thermframe_append_temperature_to_file(void* handle, std::string path)
{
    return append(handle, __func__, [&](void* sk, const AttachedCopy& c) {
        // The document's extra buffer goes in as the third attached block, followed by the sound
        // and user data.
        return sensekern_append_temperature_to_file(sk, path.c_str(), bytes(c.third), size32(c.third),
                                                    bytes(c.sound), size32(c.sound), bytes(c.user),
                                                    size32(c.user));
    });
}

bool thermframe_append_temperature_to_file_w(void* handle, std::wstring path)
{
    return append(handle, __func__, [&](void* sk, const AttachedCopy& c) {
        return sensekern_append_temperature_to_file_w(sk, path.c_str(), bytes(c.third),
                                                      size32(c.third), bytes(c.sound),
                                                      size32(c.sound), bytes(c.user), size32(c.user));
    });
}

bool thermframe_append_sgcc_to_file(void* handle, std::string path)
{
    return append(handle, __func__, [&](void* sk, const AttachedCopy& c) {
        // The national grid format takes only the user data.
        return sensekern_append_temperature_to_national_grid_file(sk, path.c_str(), bytes(c.user),
                                                                  size32(c.user));
    });
}

bool thermframe_append_sgcc_to_file_w(void* handle, std::wstring path)
{
    return append(handle, __func__, [&](void* sk, const AttachedCopy& c) {
        return sensekern_append_temperature_to_national_grid_file_w(sk, path.c_str(), bytes(c.user),
                                                                    size32(c.user));
    });
}

namespace {

// A block into `block` by the buffer rule of `get`; the frame may change
// between asking the size and filling, so a refused fill asks again.
template <class Get>
bool take_block(std::vector<uint8_t>& block, Get get)
{
    // At most three tries; each one asks for the size again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        uint32_t length = 0;
        // A null buffer asks only for the size.
        if (!get(nullptr, &length)) {
            return false;
        }
        block.resize(length);
        if (get(block.data(), &length)) {
            // After a successful fill the block shrinks to the length actually written.
            block.resize(length);
            return true;
        }
    }
    // Three refused fills in a row give up.
    return false;
}

}  // namespace

bool thermframe_get_temperature_block(void* handle, std::vector<uint8_t>& block)
{
    return append(handle, __func__, [&](void* sk, const AttachedCopy& c) {
        return take_block(block, [&](unsigned char* buffer, uint32_t* length) {
            // The same attached buffers as the file append, written into memory instead of a file.
            return sensekern_get_temperature_block(sk, bytes(c.third), size32(c.third), bytes(c.sound),
                                                   size32(c.sound), bytes(c.user), size32(c.user), buffer, length);
        });
    });
}

bool thermframe_get_sgcc_block(void* handle, std::vector<uint8_t>& block)
{
    return append(handle, __func__, [&](void* sk, const AttachedCopy& c) {
        return take_block(block, [&](unsigned char* buffer, uint32_t* length) {
            // Like the file form, the national grid block carries only the user data.
            return sensekern_get_national_grid_block(sk, bytes(c.user), size32(c.user), buffer, length);
        });
    });
}

bool thermframe_set_anas_scale(void*, const double&, const double&)
{
    return false;
}
