// The exported functions: each checks its handle, then forwards to the object.
#include "tempcore.h"

#include "ad_temp.h"
#include "handle_registry.h"

#include "basekit.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>

using tempcore::detail::ADTemp;

namespace {

// Converts a caller's opaque handle back to the object only when _VYBaseObject::is_valid_handle
// accepts it with kTag; any other pointer yields nullptr. The void pointer is cast to
// _VYBaseObject first and then down to ADTemp, so the base-to-derived pointer adjustment is
// applied; casting the void pointer straight to ADTemp would skip it.
ADTemp* object_of(void* handle)
{
    if (!_VYBaseObject::is_valid_handle(handle, tempcore::detail::kTag)) {
        return nullptr;
    }
    return static_cast<ADTemp*>(static_cast<_VYBaseObject*>(handle));
}

// An upper bound of a valid calibration block, for the loader that is given
// no length: the header, five lenses of eight full ranges, the largest script.
constexpr uint64_t kLargestCalibration =
    tempcore::detail::kHeaderSize + 5ull * (36 + 8ull * (14 + 2 * 255)) + 8 +
    tempcore::detail::kMaxScriptBytes;

}  // namespace

// Declares a local named at in the calling function and makes that function return false when the
// handle is rejected. So it can appear only once per scope, only in functions returning bool, and
// every later statement may use at without a null check.
#define TC_OBJECT(handle)          \
    ADTemp* at = object_of(handle); \
    if (at == nullptr) {           \
        return false;              \
    }

bool vy_at_init(void** handle)
{
    // Same as vy_at_init_ex with detector type 1.
    return vy_at_init_ex(handle, 1);
}

bool vy_at_init_ex(void** handle, IRDetectorType type)
{
    return vy::create_handle<ADTemp>(handle, type);
}

bool vy_at_uninit(void** handle)
{
    // Passes the same kTag that object_of checks, so the handles this destroys are tagged the same
    // way as the handles the other exports accept.
    return vy::destroy_handle(handle, tempcore::detail::kTag);
}

bool vy_at_get_detector_type(void* handle, IRDetectorType* type)
{
    TC_OBJECT(handle);
    // As in every getter here, the handle is checked first, then the output pointer. A null output
    // returns false and nothing is written.
    if (type == nullptr) {
        return false;
    }
    *type = at->detector_type();
    // After the handle check, success depends only on the output pointer. The value comes straight
    // from the object.
    return true;
}

bool vy_at_set_detector_type(void* handle, IRDetectorType type)
{
    TC_OBJECT(handle);
    at->set_detector_type(type);
    // Plain setters report true once the handle is valid. Only exports that return the member's
    // result, such as set_environment below, can fail after that.
    return true;
}

bool vy_at_set_version_prefix(void* handle, int prefix)
{
    TC_OBJECT(handle);
    at->set_version_prefix(prefix);
    return true;
}

bool vy_at_get_version(void* handle, uint16_t* version)
{
    TC_OBJECT(handle);
    if (version == nullptr) {
        return false;
    }
    *version = at->version();
    return true;
}

bool vy_at_reset_version(void* handle)
{
    TC_OBJECT(handle);
    at->reset_version();
    return true;
}

bool vy_at_is_same_machine(void* handle, bool* same)
{
    TC_OBJECT(handle);
    if (same == nullptr) {
        return false;
    }
    *same = at->is_same_machine();
    return true;
}

bool vy_at_is_calibrating(void* handle, bool* calibrating)
{
    TC_OBJECT(handle);
    if (calibrating == nullptr) {
        return false;
    }
    *calibrating = at->is_calibrating();
    return true;
}

bool vy_at_set_is_calibrating(void* handle, bool calibrating)
{
    TC_OBJECT(handle);
    at->set_calibrating(calibrating);
    return true;
}

bool vy_at_set_calibrate_enviroment(void* handle, int environment)
{
    TC_OBJECT(handle);
    return at->set_environment(environment);
}

bool vy_at_load_calibrate_data_from_file(void* handle, const char* path)
{
    TC_OBJECT(handle);
    if (path == nullptr) {
        return false;
    }
    // fd starts at -1 so the failure path closes it only when vy_open_input_file opened it but
    // fdopen failed. Once fdopen succeeds, the FILE owns the descriptor and fclose releases both.
    int fd = -1;
    FILE* file = nullptr;
    // Short-circuit order matters: fdopen runs only after a successful open, so file stays null on
    // either failure and the single error branch covers both cases.
    if (vy_open_input_file(path, &fd, nullptr) != VY_OK || (file = ::fdopen(fd, "rb")) == nullptr) {
        // errno is read right after the failing call, so the logged reason belongs to the open or
        // fdopen that failed.
        TC_LOG("load_calibrate_data_from_file", "%s is not a readable file: %s", path, vy_strerror(errno));
        if (fd >= 0) {
            ::close(fd);
        }
        return false;
    }
    std::vector<uint8_t> bytes;
    // A 64 KiB buffer on the stack. The vector grows by at most this much per pass.
    uint8_t chunk[65536];
    size_t got;
    // Read no more than the largest valid block and one byte to spare.
    while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0 &&
           bytes.size() <= kLargestCalibration) {
        // The size test runs after each fread, so a file longer than the bound stops the loop once
        // the vector passes kLargestCalibration. The vector can end up to one chunk longer than
        // the bound, but it never grows further.
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    // Closes the FILE and, with it, the descriptor from vy_open_input_file.
    std::fclose(file);
    // An empty file reaches the loader with size 0. The data pointer of an empty vector may be
    // null.
    return at->load_calibrate_data(bytes.data(), bytes.size());
}

bool vy_at_load_calibrate_data_from_buffer(void* handle, const unsigned char* data)
{
    TC_OBJECT(handle);
    // With no length from the caller, kLargestCalibration is passed as the length.
    return at->load_calibrate_data(data, kLargestCalibration);
}

bool vy_at_load_calibrate_data_from_bytes(void* handle, const unsigned char* data, uint32_t length)
{
    TC_OBJECT(handle);
    // The length is tested first, and && short-circuits, so an oversized block returns false
    // without calling the loader. The bound is kHeaderSize + kMaxScriptBytes + 5 × (36 + 8 × (14 +
    // 2 × 255)) + 8, which is kHeaderSize + kMaxScriptBytes + 21148.
    return length <= kLargestCalibration && at->load_calibrate_data(data, length);
}

bool vy_at_save_calibrate_data_to_buffer(void* handle, unsigned char* buffer, int* length)
{
    TC_OBJECT(handle);
    // This export and the next share save_calibrate_data. Only the last flag differs: true here,
    // false in the script-less variant.
    return at->save_calibrate_data(buffer, length, true);
}

bool vy_at_get_calibrate_data_without_script_data(void* handle, unsigned char* buffer, int* length)
{
    TC_OBJECT(handle);
    return at->save_calibrate_data(buffer, length, false);
}

bool vy_at_save_temperature_para_to_buffer(void* handle, unsigned char* buffer, int* length)
{
    TC_OBJECT(handle);
    return at->save_temperature_para(buffer, length);
}

bool vy_at_get_mac_info(void* handle, char* productor, char* mac_type, char* mac_sn,
                        char* detector_sn, char* product_date_time)
{
    TC_OBJECT(handle);
    at->get_mac_info(productor, mac_type, mac_sn, detector_sn, product_date_time);
    return true;
}

bool vy_at_set_productor(void* handle, const char* text)
{
    TC_OBJECT(handle);
    // The five identity setters all go through set_identity_text, and the IdentityField value
    // chooses which text is written. Whether a null or overlong text is refused is up to that
    // member.
    return at->set_identity_text(ADTemp::IdentityField::productor, text);
}

bool vy_at_set_mac_type(void* handle, const char* text)
{
    TC_OBJECT(handle);
    return at->set_identity_text(ADTemp::IdentityField::mac_type, text);
}

bool vy_at_set_mac_sn(void* handle, const char* text)
{
    TC_OBJECT(handle);
    return at->set_identity_text(ADTemp::IdentityField::mac_sn, text);
}

bool vy_at_set_detector_sn(void* handle, const char* text)
{
    TC_OBJECT(handle);
    return at->set_identity_text(ADTemp::IdentityField::detector_sn, text);
}

bool vy_at_set_product_date_time(void* handle, const char* text)
{
    TC_OBJECT(handle);
    return at->set_identity_text(ADTemp::IdentityField::date_time, text);
}

bool vy_at_add_len_and_meas_range(void* handle, int32_t lens, int32_t range)
{
    TC_OBJECT(handle);
    // The lens and range exports pass their signed ids through unchanged, and ADTemp decides which
    // pairs are valid.
    return at->add_len_and_range(lens, range);
}

bool vy_at_delete_len_type(void* handle, int32_t lens)
{
    TC_OBJECT(handle);
    return at->delete_len(lens);
}

bool vy_at_delete_len_type_ex(void* handle, int32_t lens, int32_t range)
{
    TC_OBJECT(handle);
    return at->delete_range(lens, range);
}

bool vy_at_set_len_type_and_meas_range(void* handle, int32_t lens, int32_t range)
{
    TC_OBJECT(handle);
    return at->select_len_and_range(lens, range);
}

bool vy_at_get_supported_lens_info(void* handle, tagLenInfo* items, unsigned char* count)
{
    TC_OBJECT(handle);
    return at->get_supported_lens_info(items, count);
}

bool vy_at_get_cur_len_range_info(void* handle, tagLenInfo* info)
{
    TC_OBJECT(handle);
    return at->get_cur_len_range_info(info);
}

bool vy_at_set_len_sn_and_des(void* handle, int32_t lens, const char* serial,
                              const char* description)
{
    TC_OBJECT(handle);
    return at->set_len_sn_and_des(lens, serial, description);
}

bool vy_at_get_len_temp_drift_compensation(void* handle, int32_t lens, float* coefficient)
{
    TC_OBJECT(handle);
    return at->get_drift_coefficient(lens, coefficient);
}

bool vy_at_set_len_temp_drift_compensation_coff(void* handle, int32_t lens, float coefficient)
{
    TC_OBJECT(handle);
    return at->set_drift_coefficient(lens, coefficient);
}

using tempcore::detail::RangeRecord;

bool vy_at_get_sample_count(void* handle, int32_t lens, int32_t range, unsigned char* count)
{
    TC_OBJECT(handle);
    if (count == nullptr) {
        return false;
    }
    // Per-range reads and writes go through with_range, which gets the lens, the range and a label
    // naming this export. The lambda itself always returns true, so a false result can come only
    // from the handle check, the null test or with_range. The count is narrowed to unsigned char.
    return at->with_range(lens, range, "ADTemp::get_sample_count", [&](RangeRecord& r) {
        *count = static_cast<unsigned char>(r.samples.size());
        return true;
    });
}

bool vy_at_get_sample_ad(void* handle, int32_t lens, int32_t range, uint16_t* values)
{
    TC_OBJECT(handle);
    if (values == nullptr) {
        return false;
    }
    return at->with_range(lens, range, "ADTemp::get_sample_ad", [&](RangeRecord& r) {
        // Copies every stored sample. values must have room for as many entries as
        // vy_at_get_sample_count reports for the same lens and range.
        std::copy(r.samples.begin(), r.samples.end(), values);
        return true;
    });
}

bool vy_at_get_sample_temp(void* handle, int32_t lens, int32_t range, int16_t* first,
                           int16_t* last)
{
    TC_OBJECT(handle);
    if (first == nullptr || last == nullptr) {
        return false;
    }
    return at->with_range(lens, range, "ADTemp::get_sample_temp", [&](RangeRecord& r) {
        *first = r.first_temp;
        *last = r.last_temp;
        return true;
    });
}

bool vy_at_set_sample_data(void* handle, int32_t lens, int32_t range, int16_t first,
                           int16_t last, unsigned char count, const uint16_t* values)
{
    TC_OBJECT(handle);
    // A null values pointer is allowed only with count 0. Then assign(nullptr, nullptr) is an
    // empty range and simply clears the samples.
    if (values == nullptr && count > 0) {
        return false;
    }
    return at->with_range(lens, range, "ADTemp::set_sample_data", [&](RangeRecord& r) {
        r.first_temp = first;
        r.last_temp = last;
        // assign replaces the previous samples, so the range holds exactly count values
        // afterwards. For example, count 3 stores values[0..2], whatever the old size was.
        r.samples.assign(values, values + count);
        return true;
    });
}

bool vy_at_set_sample_range(void* handle, int32_t lens, int32_t range, int16_t min_temp,
                            int16_t max_temp)
{
    TC_OBJECT(handle);
    return at->with_range(lens, range, "ADTemp::set_sample_range", [&](RangeRecord& r) {
        // Stored as given. This export does not check that min_temp is not above max_temp.
        r.min_temp = min_temp;
        r.max_temp = max_temp;
        return true;
    });
}

bool vy_at_get_base_ad_compensation(void* handle, int32_t lens, int32_t range,
                                    int16_t* compensation)
{
    TC_OBJECT(handle);
    if (compensation == nullptr) {
        return false;
    }
    return at->with_range(lens, range, "ADTemp::get_base_ad_compensation", [&](RangeRecord& r) {
        *compensation = r.base_ad_compensation;
        return true;
    });
}

bool vy_at_set_base_ad_compensation(void* handle, int32_t lens, int32_t range,
                                    int16_t compensation)
{
    TC_OBJECT(handle);
    // Unlike the base AD getter, the setter goes through a dedicated member rather than
    // with_range.
    return at->set_base_ad_compensation(lens, range, compensation);
}

bool vy_at_get_detector_temp_when_calibrate(void* handle, int32_t lens, int32_t range,
                                            float* temperature)
{
    TC_OBJECT(handle);
    if (temperature == nullptr) {
        return false;
    }
    return at->with_range(lens, range, "ADTemp::get_detector_temp_when_calibrate",
                          [&](RangeRecord& r) {
                              *temperature = r.detector_temp;
                              return true;
                          });
}

bool vy_at_set_detector_temp_when_calibrate(void* handle, int32_t lens, int32_t range,
                                            float temperature)
{
    TC_OBJECT(handle);
    return at->set_detector_temp_when_calibrate(lens, range, temperature);
}

bool vy_at_get_temperature_from_ad(void* handle, const uint16_t* ad, int count, float* out)
{
    TC_OBJECT(handle);
    // This export and the no-limited one share get_temperature. The last flag is true here and
    // false there; nothing else differs.
    return at->get_temperature(ad, count, out, true);
}

bool vy_at_get_no_limited_temperature_from_ad(void* handle, const uint16_t* ad, int count,
                                              float* out)
{
    TC_OBJECT(handle);
    return at->get_temperature(ad, count, out, false);
}

bool vy_at_get_temperature_from_ad_ex(void* handle, const uint16_t* ad, int count,
                                      float emissivity, float distance, float* out)
{
    TC_OBJECT(handle);
    // Emissivity and distance are handed to get_temperature_ex as per-call values instead of
    // through set_param.
    return at->get_temperature_ex(ad, count, emissivity, distance, out);
}

bool vy_at_get_ad_from_temperature(void* handle, float temperature, uint16_t* ad)
{
    TC_OBJECT(handle);
    return at->get_ad_from_temp(temperature, ad);
}

bool vy_at_set_temperature_para(void* handle, int unit, float emissivity, float distance,
                                float ambient, float humidity, float modify, float reference)
{
    TC_OBJECT(handle);
    return at->set_temperature_para(unit, emissivity, distance, ambient, humidity, modify,
                                    reference);
}

bool vy_at_get_temperature_para(void* handle, int* unit, float* emissivity, float* distance,
                                float* ambient, float* humidity, float* modify, float* reference)
{
    TC_OBJECT(handle);
    // Forwards every output pointer as is. Null checks, if any, are left to get_temperature_para,
    // and the export reports true regardless.
    at->get_temperature_para(unit, emissivity, distance, ambient, humidity, modify, reference);
    return true;
}

bool vy_at_set_temperature_unit(void* handle, int unit)
{
    TC_OBJECT(handle);
    return at->set_unit(unit);
}

bool vy_at_set_emiss(void* handle, float emissivity)
{
    TC_OBJECT(handle);
    // The four plain parameter setters share set_param, and the Param value chooses the field.
    // Modify and reference temperature have their own members.
    return at->set_param(ADTemp::Param::emissivity, emissivity);
}

bool vy_at_set_dist(void* handle, float distance)
{
    TC_OBJECT(handle);
    return at->set_param(ADTemp::Param::distance, distance);
}

bool vy_at_set_env_temp(void* handle, float ambient)
{
    TC_OBJECT(handle);
    return at->set_param(ADTemp::Param::ambient, ambient);
}

bool vy_at_set_rel_hum(void* handle, float humidity)
{
    TC_OBJECT(handle);
    return at->set_param(ADTemp::Param::humidity, humidity);
}

bool vy_at_set_modify_temp(void* handle, float modify)
{
    TC_OBJECT(handle);
    return at->set_modify_temp(modify);
}

bool vy_at_set_enviroment_reference_temperature(void* handle, float reference)
{
    TC_OBJECT(handle);
    return at->set_reference_temp(reference);
}

bool vy_at_update_ad_temp_table(void* handle)
{
    TC_OBJECT(handle);
    return at->update_ad_temp_table();
}

bool vy_at_update_temperature_sensor(void* handle, float s1, float s2, float s3, float s4,
                                     float s5, int* environment)
{
    TC_OBJECT(handle);
    if (environment == nullptr) {
        return false;
    }
    // The five sensor readings are packed in argument order into one array. The integer that
    // update_temperature_sensor returns is what reaches the caller through environment.
    const float sensors[5] = {s1, s2, s3, s4, s5};
    *environment = at->update_temperature_sensor(sensors);
    return true;
}

bool vy_at_get_sensor_temp(void* handle, float* s1, float* s2, float* s3, float* s4, float* s5,
                           float* base, float* detector_at_base, float* detector_at_calibration)
{
    TC_OBJECT(handle);
    // Outputs are passed as one array in a fixed order: s1 to s5, then base, detector_at_base and
    // detector_at_calibration. Reordering the parameters or the array changes which value lands
    // where. Null pointers are not filtered here.
    float* out[8] = {s1, s2, s3, s4, s5, base, detector_at_base, detector_at_calibration};
    at->get_sensor_temp(out);
    return true;
}

bool vy_at_calc_base_temp(void* handle)
{
    TC_OBJECT(handle);
    return at->calc_base_temp();
}

bool vy_at_update_adjusted_ad_table(void* handle, float base, float detector, float modify)
{
    TC_OBJECT(handle);
    return at->update_adjusted_ad_table(base, detector, modify);
}

bool vy_at_get_adjusted_ad_table(void* handle, int* count, uint16_t* values)
{
    TC_OBJECT(handle);
    return at->get_adjusted_ad_table(count, values);
}

bool vy_at_get_ad_compensation(void* handle, int16_t* compensation)
{
    TC_OBJECT(handle);
    if (compensation == nullptr) {
        return false;
    }
    *compensation = at->ad_compensation();
    return true;
}

bool vy_at_get_ad_compensation_coff(void* handle, int* count, float* values)
{
    TC_OBJECT(handle);
    return at->get_ad_compensation_coff(count, values);
}

bool vy_at_set_script_data(void* handle, const char* text, int length)
{
    TC_OBJECT(handle);
    return at->set_script_data(text, length);
}

bool vy_at_set_script_allowance(void* handle, int32_t milliseconds)
{
    TC_OBJECT(handle);
    // Only negative values are refused, and they are logged. Zero is accepted and converted
    // directly to std::chrono::milliseconds.
    if (milliseconds < 0) {
        TC_LOG("set_script_allowance", "allowance = %d ms is negative", milliseconds);
        return false;
    }
    at->set_script_allowance(std::chrono::milliseconds(milliseconds));
    return true;
}

bool vy_at_is_script_allowance_spent(void* handle, bool* spent)
{
    TC_OBJECT(handle);
    if (spent == nullptr) {
        TC_LOG("is_script_allowance_spent", "addr of spent is 0");
        return false;
    }
    *spent = at->is_script_allowance_spent();
    return true;
}

bool vy_at_get_script_data(void* handle, void* buffer, int* length)
{
    TC_OBJECT(handle);
    // Shares get_script_data with the compressed variant. The flag is false here and true there.
    return at->get_script_data(buffer, length, false);
}

bool vy_at_get_compressed_script_data(void* handle, void* buffer, int* length)
{
    TC_OBJECT(handle);
    return at->get_script_data(buffer, length, true);
}
