// Lens and range records of the calibration environments, and the selection
// of the current lens and range.
#include "ad_temp.h"

#include "logline.h"

#include <cmath>
#include <cstring>

namespace tempcore {
namespace detail {
namespace {

// Zeroes the whole field first, so a shorter text is followed by zero bytes. A text of 16 bytes or
// more fills the field and is cut at 16 bytes, with no terminator.
void copy_field(char (&field)[16], const std::string& text)
{
    std::memset(field, 0, sizeof(field));
    std::memcpy(field, text.data(), text.size() < sizeof(field) ? text.size() : sizeof(field));
}

// Converts a stored Celsius limit to the caller's unit. For unit 1 the limit goes through
// to_fahrenheit and is truncated toward zero; for any other unit it is returned unchanged.
int16_t limit_in_unit(int16_t celsius, int unit)
{
    return unit == 1 ? static_cast<int16_t>(std::trunc(to_fahrenheit(celsius))) : celsius;
}

}  // namespace

// Runs fn on the lens record of each environment map in lenses_, under lens_lock_. fn has already
// changed the maps that hold the lens even when the answer is false. The log line names the
// caller's function.
template <class Fn>
bool ADTemp::with_lens_everywhere(int lens, const char* function, Fn fn)
{
    VyLockGuard guard(lens_lock_);
    if (!guard) {
        return false;
    }
    // Every environment that holds the lens is changed; the answer is true
    // only when both hold it.
    bool everywhere = true;
    for (LensMap& map : lenses_) {
        auto it = map.find(lens);
        if (it != map.end()) {
            fn(it->second);
        } else {
            everywhere = false;
        }
    }
    if (!everywhere) {
        logline_print(LOGLINE_ERROR, "ad_temp", __FILE__, __LINE__, function, "len = %d is not supported", lens);
    }
    return everywhere;
}

// Writes one RangeRecord member, chosen by a pointer to member, into the record that with_range
// finds. When lens and range are the selected pair, current_ holds a copy made at selection, so
// the same member is also written there under tables_lock_. Otherwise the next selection copies
// the new value.
template <class T>
bool ADTemp::set_range_field(int lens, int range, const char* function, T RangeRecord::*field, T value)
{
    return with_range(lens, range, function, [&](RangeRecord& r) {
        r.*field = value;
        if (lens == current_lens_.load() && range == current_range_.load()) {
            VyLockGuard tables(tables_lock_);
            if (!tables) {
                return false;
            }
            current_.*field = value;
        }
        return true;
    });
}

// Both bounds are inclusive, so kMaxLensType and kMaxRange themselves are accepted. Only the map
// of the current environment gains the pair.
bool ADTemp::add_len_and_range(int lens, int range)
{
    if (lens < 0 || lens > kMaxLensType || range < 0 || range > kMaxRange) {
        TC_LOG("add_len_and_meas_range", "len = %d or range = %d is not supported", lens, range);
        return false;
    }
    VyLockGuard guard(lens_lock_);
    if (!guard) {
        return false;
    }
    // operator[] creates what is missing and leaves an existing pair alone.
    current_map()[lens].ranges[range];
    return true;
}

// Removes the lens and all its ranges from the current environment only. erase returns the number
// of removed keys, so 0 means the lens was not there.
bool ADTemp::delete_len(int lens)
{
    VyLockGuard guard(lens_lock_);
    if (!guard) {
        return false;
    }
    if (current_map().erase(lens) == 0) {
        TC_LOG("delete_len_type", "len = %d is not supported", lens);
        return false;
    }
    return true;
}

// Removes one range of a lens in the current environment and fails separately when the lens or the
// range is missing. The lens record stays even when its last range is removed.
bool ADTemp::delete_range(int lens, int range)
{
    VyLockGuard guard(lens_lock_);
    if (!guard) {
        return false;
    }
    auto it = current_map().find(lens);
    if (it == current_map().end()) {
        TC_LOG("delete_len_type_ex", "len = %d is not supported", lens);
        return false;
    }
    if (it->second.ranges.erase(range) == 0) {
        TC_LOG("delete_len_type_ex", "len = %d and range = %d is not supported", lens, range);
        return false;
    }
    return true;
}

// Holds lens_lock_ and then tables_lock_, so the pair cannot be deleted or edited while it is
// copied into current_.
bool ADTemp::select_len_and_range(int lens, int range)
{
    if (lens < 0 || lens > kMaxLensType || range < 0 || range > kMaxRange) {
        TC_LOG("set_len_type_and_meas_range", "len = %d or range = %d is error", lens, range);
        return false;
    }
    VyLockGuard guard(lens_lock_);
    if (!guard) {
        return false;
    }
    VyLockGuard tables(tables_lock_);
    if (!tables) {
        return false;
    }
    LensMap& map = current_map();
    auto lens_it = map.find(lens);
    if (lens_it == map.end()) {
        TC_LOG("set_len_type_and_meas_range", "len = %d is not exist in calibrate data", lens);
        return false;
    }
    auto range_it = lens_it->second.ranges.find(range);
    if (range_it == lens_it->second.ranges.end()) {
        TC_LOG("set_len_type_and_meas_range", "len = %d and range = %d is not exist in calibrate data",
               lens, range);
        return false;
    }
    const RangeRecord& r = range_it->second;
    // The indices are stored before run_ad_compensation because script_arguments passes
    // current_lens_ and current_range_ as arguments 5 and 6.
    current_lens_.store(lens);
    current_range_.store(range);
    current_ = r;
    // The adjusted table becomes zeros of the new sample count and is marked invalid.
    // update_adjusted_locked requires this size to match current_.samples and fills the table
    // later.
    adjusted_.assign(r.samples.size(), 0);
    adjusted_valid_ = false;
    // If the compensation script fails, the answer is false, but the selection made above stays in
    // place.
    return run_ad_compensation();
}

// Expects two calls. With items null, it writes the number of lenses to *count. With an array of
// exactly *count entries, it fills one entry per lens.
bool ADTemp::get_supported_lens_info(tagLenInfo* items, unsigned char* count)
{
    if (count == nullptr) {
        TC_LOG("get_supported_lens_info", "addr of lens count is 0");
        return false;
    }
    VyLockGuard guard(lens_lock_);
    if (!guard) {
        return false;
    }
    const LensMap& map = current_map();
    if (items == nullptr) {
        *count = static_cast<unsigned char>(map.size());
        return true;
    }
    // Any count other than the map's size is refused, larger or smaller.
    if (map.empty() || *count != map.size()) {
        TC_LOG("get_supported_lens_info", "no calibrate data, or lens count is error %d, %d",
               *count, static_cast<int>(map.size()));
        return false;
    }
    int unit = model_.snapshot().unit;
    tagLenInfo* item = items;
    for (const auto& entry : map) {
        // Clearing the entry leaves the range slots past range_count at zero.
        std::memset(item, 0, sizeof(*item));
        item->len_type = entry.first;
        copy_field(item->serial, entry.second.serial);
        copy_field(item->description, entry.second.description);
        int k = 0;
        for (const auto& range : entry.second.ranges) {
            // Reports at most four ranges per lens. A lens with six ranges gives its first four in
            // the map's iteration order and a range_count of 4.
            if (k == 4) {
                break;
            }
            item->ranges[k].meas_range = range.first;
            item->ranges[k].min_temp = limit_in_unit(range.second.min_temp, unit);
            item->ranges[k].max_temp = limit_in_unit(range.second.max_temp, unit);
            ++k;
        }
        item->range_count = static_cast<unsigned char>(k);
        ++item;
    }
    return true;
}

// Describes only the selected pair. It fails when a stored index is negative or the pair is no
// longer in the current environment's map.
bool ADTemp::get_cur_len_range_info(tagLenInfo* info)
{
    if (info == nullptr) {
        TC_LOG("get_cur_len_range_info", "addr of lens info is 0");
        return false;
    }
    VyLockGuard guard(lens_lock_);
    if (!guard) {
        return false;
    }
    int lens = current_lens_.load();
    int range = current_range_.load();
    const LensMap& map = current_map();
    auto lens_it = map.find(lens);
    if (lens < 0 || range < 0 || lens_it == map.end() ||
        lens_it->second.ranges.count(range) == 0) {
        TC_LOG("get_cur_len_range_info", "len = %d or range = %d is error", lens, range);
        return false;
    }
    const RangeRecord& r = lens_it->second.ranges.at(range);
    // One range entry follows the head: 48 bytes of the record are written.
    info->len_type = lens;
    copy_field(info->serial, lens_it->second.serial);
    copy_field(info->description, lens_it->second.description);
    int32_t one = 1;
    std::memcpy(&info->range_count, &one, sizeof(one));
    info->ranges[0].meas_range = range;
    // The limits are copied as stored, with no unit conversion.
    info->ranges[0].min_temp = r.min_temp;
    info->ranges[0].max_temp = r.max_temp;
    return true;
}

// A text of exactly 16 characters passes, which just fills the 16-byte fields written by
// copy_field. Both texts are written in every environment that holds the lens.
bool ADTemp::set_len_sn_and_des(int lens, const char* serial, const char* description)
{
    if (serial == nullptr || description == nullptr) {
        TC_LOG("set_len_sn_and_des", "addr of len's sn or description is 0");
        return false;
    }
    if (std::strlen(serial) > 16 || std::strlen(description) > 16) {
        TC_LOG("set_len_sn_and_des", "len's sn = %s is too long than 16", serial);
        return false;
    }
    return with_lens_everywhere(lens, "ADTemp::set_len_sn_and_des", [&](LensRecord& record) {
        record.serial = serial;
        record.description = description;
    });
}

// Reads the coefficient from the current environment only, while set_drift_coefficient writes it
// in every environment.
bool ADTemp::get_drift_coefficient(int lens, float* coefficient)
{
    if (coefficient == nullptr) {
        return false;
    }
    VyLockGuard guard(lens_lock_);
    if (!guard) {
        return false;
    }
    auto it = current_map().find(lens);
    if (it == current_map().end()) {
        TC_LOG("get_len_temp_drift_compensation", "len = %d is not supported", lens);
        return false;
    }
    *coefficient = it->second.drift_coefficient;
    return true;
}

// The negated range test also refuses NaN. 327 times 100 is 32700, which is inside the signed
// 16-bit limit of 32767.
bool ADTemp::set_drift_coefficient(int lens, float coefficient)
{
    // The file holds the coefficient times 100 in a signed 16-bit field.
    if (!(coefficient >= -327.0f && coefficient <= 327.0f)) {
        TC_LOG("set_len_temp_drift_compensation_coff", "coefficient = %.02f is error", coefficient);
        return false;
    }
    return with_lens_everywhere(lens, "ADTemp::set_len_temp_drift_compensation_coff",
                                [&](LensRecord& record) { record.drift_coefficient = coefficient; });
}

// Forwards to set_range_field. The value is not range-checked here.
bool ADTemp::set_base_ad_compensation(int lens, int range, int16_t value)
{
    return set_range_field(lens, range, "ADTemp::set_base_ad_compensation", &RangeRecord::base_ad_compensation,
                           value);
}

// The negated range test refuses NaN. 380 degrees is stored as (380 + 273.15) * 100 = 65315, below
// the unsigned 16-bit limit of 65535.
bool ADTemp::set_detector_temp_when_calibrate(int lens, int range, float value)
{
    // The file holds (T + 273.15) * 100 in an unsigned 16-bit field.
    if (!(value >= kAbsoluteZero && value <= 380.0f)) {
        TC_LOG("set_detector_temp_when_calibrate", "detector temperature = %.02f is error", value);
        return false;
    }
    return set_range_field(lens, range, "ADTemp::set_detector_temp_when_calibrate", &RangeRecord::detector_temp,
                           value);
}

}  // namespace detail
}  // namespace tempcore
