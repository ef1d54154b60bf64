// The exported vy_nvs_ functions: handle and argument checks, then the
// stream object's operation.
#include "streamnet.h"

#include "stream_ir.h"
#include "stream_vi.h"
#include "streamnet_log.h"

#include "handle_registry.h"

using namespace streamnet::detail;

namespace {

// vy_nvs_get_resolution answers a visible stream with these fixed values and never asks the stream
// itself.
constexpr uint16_t kVisibleWidth = 1920;
constexpr uint16_t kVisibleHeight = 1080;

// Checks the handle against the registry's stream tag before any cast, so a pointer the registry
// does not know as a stream is logged with the calling function's name and yields null instead of
// being used.
NetVideoStream* stream_of(void* handle, const char* function)
{
    if (!_VYBaseObject::is_valid_handle(handle, kStreamTag)) {
        SN_ERROR("%s: handle %p is not a stream", function, handle);
        return nullptr;
    }
    // The handle points at the _VYBaseObject base, so it is cast to that first and only then down
    // to NetVideoStream; a direct cast from void* would skip any offset between the base and the
    // derived object.
    return static_cast<NetVideoStream*>(static_cast<_VYBaseObject*>(handle));
}

// The infrared stream behind the handle, or null (a visible stream has none
// of the infrared operations).
NetVideoStreamIR* ir_of(void* handle, const char* function)
{
    NetVideoStream* stream = stream_of(handle, function);
    // A visible stream passes stream_of but fails this kind check without a log line of its own,
    // so callers of an infrared operation on a visible handle just see false.
    if (stream == nullptr || stream->kind() != NVS_STREAM_IR) {
        return nullptr;
    }
    return static_cast<NetVideoStreamIR*>(stream);
}

// Returns true for a null pointer after logging the function and argument name; callers chain it
// as !missing(...) inside && so the first null stops the chain before the stream is called.
bool missing(const void* pointer, const char* function, const char* name)
{
    if (pointer == nullptr) {
        SN_ERROR("%s: %s is null", function, name);
        return true;
    }
    return false;
}

// Stores fn and user in the slot chosen by a pointer to member, so each exported setter only names
// its slot; fn is passed to the slot's set as given, null included.
template <class Fn>
bool register_callback(void* handle, const char* function, Fn fn, void* user,
                       streamnet::detail::CallbackSlot<Fn> NetVideoStream::*slot)
{
    NetVideoStream* stream = stream_of(handle, function);
    if (stream == nullptr) {
        return false;
    }
    (stream->*slot).set(fn, user);
    return true;
}

// Same as register_callback but for slots that exist only on NetVideoStreamIR; on a visible handle
// ir_of yields null and the result is false.
template <class Fn>
bool register_ir_callback(void* handle, const char* function, Fn fn, void* user,
                          streamnet::detail::CallbackSlot<Fn> NetVideoStreamIR::*slot)
{
    NetVideoStreamIR* stream = ir_of(handle, function);
    if (stream == nullptr) {
        return false;
    }
    (stream->*slot).set(fn, user);
    return true;
}

// A request without payload sent without waiting.
bool send_plain(void* handle, const char* function, uint8_t main_cmd, uint8_t vice_cmd)
{
    NetVideoStreamIR* stream = ir_of(handle, function);
    // send_cmd is reached only for a valid infrared handle, with an empty payload and 0 as its
    // wait; a visible or unknown handle gives false.
    return stream != nullptr && stream->send_cmd(main_cmd, vice_cmd, {}, 0);
}

}  // namespace

// Creates an infrared or visible stream by type and runs its init; any other type creates nothing
// and returns false with *handle left null.
bool vy_nvs_init(void** handle, int32_t type)
{
    if (handle == nullptr) {
        return false;
    }
    *handle = nullptr;
    bool made = false;
    if (type == NVS_STREAM_IR) {
        made = vy::create_handle<NetVideoStreamIR>(handle);
    } else if (type == NVS_STREAM_VISIBLE) {
        made = vy::create_handle<NetVideoStreamVI>(handle);
    }
    if (!made) {
        return false;
    }
    // A failed init returns false but leaves the created handle in *handle; only vy_nvs_uninit
    // runs deinit and destroys it.
    return static_cast<NetVideoStream*>(static_cast<_VYBaseObject*>(*handle))->init();
}

bool vy_nvs_uninit(void** handle)
{
    // Takes the address of the caller's handle variable so destroy_handle receives that variable
    // itself, not a copy.
    if (handle == nullptr || stream_of(*handle, __func__) == nullptr) {
        return false;
    }
    // deinit runs while the object is still registered, before destroy_handle removes it under the
    // stream tag.
    static_cast<NetVideoStream*>(static_cast<_VYBaseObject*>(*handle))->deinit();
    return vy::destroy_handle(handle, kStreamTag);
}

bool vy_nvs_connect(void* handle, const char* ip, NvsLinkStateCallback fn, void* user)
{
    NetVideoStream* stream = stream_of(handle, __func__);
    // A null address fails here, before the link state callback is touched.
    if (stream == nullptr || missing(ip, __func__, "address")) {
        return false;
    }
    // The link state callback is stored before connect runs, so it is already set while the
    // connection is being made.
    stream->set_link_state_callback(fn, user);
    return stream->connect(ip);
}

bool vy_nvs_disconnect(void* handle)
{
    NetVideoStream* stream = stream_of(handle, __func__);
    return stream != nullptr && stream->disconnect(1);
}

// Frame and preset change callbacks live on the shared NetVideoStream, so these three setters work
// for both stream kinds.
bool vy_nvs_set_cb_one_frame_received(void* handle, NvsFrameCallback fn, void* user)
{
    return register_callback(handle, __func__, fn, user, &NetVideoStream::frame_callback);
}

bool vy_nvs_set_cb_one_frame_received_with_type(void* handle, NvsTypedFrameCallback fn, void* user)
{
    return register_callback(handle, __func__, fn, user, &NetVideoStream::typed_frame_callback);
}

bool vy_nvs_set_cb_preset_changed(void* handle, NvsPresetChangedCallback fn, void* user)
{
    return register_callback(handle, __func__, fn, user, &NetVideoStream::preset_changed_callback);
}

// From here on the callback slots belong to NetVideoStreamIR; registering any of them on a visible
// handle returns false.
bool vy_nvs_set_cb_one_temperature_frame_received(void* handle, NvsTemperatureFrameCallback fn, void* user)
{
    return register_ir_callback(handle, __func__, fn, user, &NetVideoStreamIR::temperature_callback);
}

bool vy_nvs_set_cb_one_wire_frame_received(void* handle, NvsWireFrameCallback fn, void* user)
{
    return register_ir_callback(handle, __func__, fn, user, &NetVideoStreamIR::wire_frame_callback);
}

bool vy_nvs_set_imaging_info_received(void* handle, NvsImagingInfoCallback fn, void* user)
{
    return register_ir_callback(handle, __func__, fn, user, &NetVideoStreamIR::imaging_info_callback);
}

bool vy_nvs_set_cb_sensor_data_received(void* handle, NvsSensorDataCallback fn, void* user)
{
    return register_ir_callback(handle, __func__, fn, user, &NetVideoStreamIR::sensor_data_callback);
}

bool vy_nvs_set_realtime_rule_temperature_callback(void* handle, NvsRuleTemperatureCallback fn, void* user)
{
    return register_ir_callback(handle, __func__, fn, user, &NetVideoStreamIR::rule_temperature_callback);
}

bool vy_nvs_set_realtime_rule_temperature_alarm_callback(void* handle, NvsRuleAlarmCallback fn, void* user)
{
    return register_ir_callback(handle, __func__, fn, user, &NetVideoStreamIR::rule_alarm_callback);
}

bool vy_nvs_set_realtime_rule_temperature_diff_alarm_callback(void* handle, NvsRuleDiffAlarmCallback fn,
                                                              void* user)
{
    return register_ir_callback(handle, __func__, fn, user, &NetVideoStreamIR::rule_diff_alarm_callback);
}

bool vy_nvs_set_cb_cmd_finished(void* handle, NvsCmdFinishedCallback fn, void* user)
{
    return register_ir_callback(handle, __func__, fn, user, &NetVideoStreamIR::cmd_finished_callback);
}

// status is checked first because every later failure is reported through it:
// NVS_CUT_FILE_NO_HANDLE for a bad handle, NVS_CUT_FILE_NO_ROOM when length is null; out goes to
// the stream as given, and either stream kind is accepted.
bool vy_nvs_get_vi_ir_cut_file(void* handle, int32_t* status, uint32_t* length, void* out)
{
    if (missing(status, __func__, "status")) {
        return false;
    }
    NetVideoStream* stream = stream_of(handle, __func__);
    if (stream == nullptr) {
        *status = NVS_CUT_FILE_NO_HANDLE;
        return false;
    }
    if (length == nullptr) {
        *status = NVS_CUT_FILE_NO_ROOM;
        return false;
    }
    return stream->get_vi_ir_cut_file(status, length, out);
}

// Only length must be non-null here; out is handed to the stream as given.
bool vy_nvs_get_visual_ip(void* handle, char* out, int32_t* length)
{
    NetVideoStreamIR* stream = ir_of(handle, __func__);
    return stream != nullptr && !missing(length, __func__, "length") && stream->get_visual_ip(out, length);
}

bool vy_nvs_get_resolution(void* handle, uint16_t* width, uint16_t* height)
{
    NetVideoStream* stream = stream_of(handle, __func__);
    if (stream == nullptr || missing(width, __func__, "width") || missing(height, __func__, "height")) {
        return false;
    }
    // Visible streams get the fixed 1920 x 1080 at once, without asking the stream.
    if (stream->kind() == NVS_STREAM_VISIBLE) {
        *width = kVisibleWidth;
        *height = kVisibleHeight;
        return true;
    }
    // The cast holds because vy_nvs_init creates only NVS_STREAM_IR and NVS_STREAM_VISIBLE
    // streams, and the visible kind returned above.
    return static_cast<NetVideoStreamIR*>(stream)->get_resolution(width, height);
}

bool vy_nvs_set_temperature_params(void* handle, float emissivity, float distance, float ambient, float humidity)
{
    NetVideoStreamIR* stream = ir_of(handle, __func__);
    return stream != nullptr && stream->set_temperature_params(emissivity, distance, ambient, humidity);
}

// The four out pointers are not checked here and reach the stream as given.
bool vy_nvs_get_temperature_params(void* handle, float* emissivity, float* distance, float* ambient,
                                   float* humidity)
{
    NetVideoStreamIR* stream = ir_of(handle, __func__);
    return stream != nullptr && stream->get_temperature_params(emissivity, distance, ambient, humidity);
}

bool vy_nvs_set_temperature_unit(void* handle, int32_t unit)
{
    NetVideoStreamIR* stream = ir_of(handle, __func__);
    return stream != nullptr && stream->set_temperature_unit(unit);
}

bool vy_nvs_get_temperature_unit(void* handle, int32_t* unit)
{
    NetVideoStreamIR* stream = ir_of(handle, __func__);
    return stream != nullptr && !missing(unit, __func__, "unit") && stream->get_temperature_unit(unit);
}

bool vy_nvs_set_all_temperature_frequency(void* handle, int32_t frequency)
{
    NetVideoStreamIR* stream = ir_of(handle, __func__);
    if (stream == nullptr) {
        return false;
    }
    std::vector<uint8_t> payload;
    // The signed frequency is sent as its 32-bit pattern, so -1 becomes 4294967295; unlike
    // send_plain this command 160/132 is sent with kCommandWaitMs as its wait.
    put_u32(payload, static_cast<uint32_t>(frequency));
    return stream->send_cmd(160, 132, payload, kCommandWaitMs);
}

// count and out must both be non-null; how many entries out must have room for is left to the
// stream.
bool vy_nvs_get_temperature_meas_range(void* handle, int32_t* count, NvsMeasRange* out)
{
    NetVideoStreamIR* stream = ir_of(handle, __func__);
    return stream != nullptr && !missing(count, __func__, "count") && !missing(out, __func__, "out") &&
           stream->get_temperature_meas_range(count, out);
}

// All three out pointers must be non-null before the stream is asked.
bool vy_nvs_get_curr_temperature_meas_range(void* handle, int32_t* range, float* min_temp, float* max_temp)
{
    NetVideoStreamIR* stream = ir_of(handle, __func__);
    return stream != nullptr && !missing(range, __func__, "range") && !missing(min_temp, __func__, "min") &&
           !missing(max_temp, __func__, "max") && stream->get_curr_temperature_meas_range(range, min_temp, max_temp);
}

bool vy_nvs_set_temperature_meas_range(void* handle, int32_t range)
{
    NetVideoStreamIR* stream = ir_of(handle, __func__);
    return stream != nullptr && stream->set_temperature_meas_range(range);
}

bool vy_nvs_set_len_and_meas_range(void* handle, int32_t lens, int32_t range)
{
    NetVideoStreamIR* stream = ir_of(handle, __func__);
    return stream != nullptr && stream->set_len_and_meas_range(lens, range);
}

// Device information is an infrared operation; a visible handle returns false.
bool vy_nvs_get_device_info(void* handle, NvsDeviceInfo* info)
{
    NetVideoStreamIR* stream = ir_of(handle, __func__);
    return stream != nullptr && !missing(info, __func__, "info") && stream->get_device_info(info);
}

bool vy_nvs_set_len_pos(void* handle, int32_t position)
{
    NetVideoStreamIR* stream = ir_of(handle, __func__);
    return stream != nullptr && stream->set_len_pos(position);
}

bool vy_nvs_get_len_pos(void* handle, int32_t* position)
{
    NetVideoStreamIR* stream = ir_of(handle, __func__);
    return stream != nullptr && !missing(position, __func__, "position") && stream->get_len_pos(position);
}

bool vy_nvs_set_imaging_info(void* handle, int32_t flag, uint32_t first, uint32_t second)
{
    NetVideoStreamIR* stream = ir_of(handle, __func__);
    return stream != nullptr && stream->set_imaging_info(flag, first, second);
}

// The overlay and alarm upload flags use paired commands: set on 186 and 188, read back on 187 and
// 189.
bool vy_nvs_set_temperature_overlay_video_flag(void* handle, bool on)
{
    NetVideoStreamIR* stream = ir_of(handle, __func__);
    return stream != nullptr && stream->set_flag(186, on);
}

bool vy_nvs_get_temperature_overlay_video_flag(void* handle, bool* on)
{
    NetVideoStreamIR* stream = ir_of(handle, __func__);
    return stream != nullptr && !missing(on, __func__, "flag") && stream->get_flag(187, on);
}

bool vy_nvs_set_preset_temperature_alarm_upload_flag(void* handle, bool on)
{
    NetVideoStreamIR* stream = ir_of(handle, __func__);
    return stream != nullptr && stream->set_flag(188, on);
}

bool vy_nvs_get_preset_temperature_alarm_upload_flag(void* handle, bool* on)
{
    NetVideoStreamIR* stream = ir_of(handle, __func__);
    return stream != nullptr && !missing(on, __func__, "flag") && stream->get_flag(189, on);
}

// buffer and length must both be non-null; length is passed by pointer to capture_jpg.
bool vy_nvs_capture_jpg(void* handle, void* buffer, uint32_t* length)
{
    NetVideoStreamIR* stream = ir_of(handle, __func__);
    return stream != nullptr && !missing(buffer, __func__, "buffer") && !missing(length, __func__, "length") &&
           stream->capture_jpg(buffer, length);
}

// current, list and count must all be non-null before the stream is asked; list is a pointer to a
// pointer filled through the stream.
bool vy_nvs_get_all_preset_info(void* handle, uint16_t* current, NvsPresetInfo** list, uint16_t* count)
{
    NetVideoStreamIR* stream = ir_of(handle, __func__);
    return stream != nullptr && !missing(current, __func__, "current") && !missing(list, __func__, "list") &&
           !missing(count, __func__, "count") && stream->get_all_preset_info(current, list, count);
}

// preset is dereferenced only after its null check, and the stream receives the struct itself
// rather than the pointer.
bool vy_nvs_set_preset_info(void* handle, const NvsPresetSetting* preset)
{
    NetVideoStreamIR* stream = ir_of(handle, __func__);
    return stream != nullptr && !missing(preset, __func__, "preset") && stream->set_preset_info(*preset);
}

// Plain and difference alarm lists share get_alarm_list, told apart by 140 here and 142 below;
// their setters use 139 and 141.
bool vy_nvs_get_all_preset_alarm_info(void* handle, NvsPresetAlarmInfo** list, int32_t* count)
{
    NetVideoStreamIR* stream = ir_of(handle, __func__);
    return stream != nullptr && !missing(list, __func__, "list") && !missing(count, __func__, "count") &&
           stream->get_alarm_list(140, list, count);
}

// data and length go to set_alarm_info without being checked here.
bool vy_nvs_set_preset_alarm_info(void* handle, uint16_t preset_id, const void* data, int32_t length)
{
    NetVideoStreamIR* stream = ir_of(handle, __func__);
    return stream != nullptr && stream->set_alarm_info(139, preset_id, data, length);
}

bool vy_nvs_get_all_preset_diff_alarm_info(void* handle, NvsPresetAlarmInfo** list, int32_t* count)
{
    NetVideoStreamIR* stream = ir_of(handle, __func__);
    return stream != nullptr && !missing(list, __func__, "list") && !missing(count, __func__, "count") &&
           stream->get_alarm_list(142, list, count);
}

bool vy_nvs_set_preset_diff_alarm_info(void* handle, uint16_t preset_id, const void* data, int32_t length)
{
    NetVideoStreamIR* stream = ir_of(handle, __func__);
    return stream != nullptr && stream->set_alarm_info(141, preset_id, data, length);
}

// Motor, zoom, focus, shutter, correction and laser commands are all main command 164 with no
// payload, differing only by the vice command, and none waits.
bool vy_nvs_motor_forward(void* handle)
{
    return send_plain(handle, __func__, 164, 130);
}

bool vy_nvs_motor_backward(void* handle)
{
    return send_plain(handle, __func__, 164, 131);
}

bool vy_nvs_motor_stop(void* handle)
{
    return send_plain(handle, __func__, 164, 132);
}

bool vy_nvs_zoom_motor_forward(void* handle)
{
    return send_plain(handle, __func__, 164, 133);
}

bool vy_nvs_zoom_motor_backward(void* handle)
{
    return send_plain(handle, __func__, 164, 134);
}

bool vy_nvs_zoom_motor_stop(void* handle)
{
    return send_plain(handle, __func__, 164, 135);
}

bool vy_nvs_auto_focus(void* handle)
{
    return send_plain(handle, __func__, 164, 138);
}

bool vy_nvs_shutter_up(void* handle)
{
    return send_plain(handle, __func__, 164, 128);
}

bool vy_nvs_shutter_down(void* handle)
{
    return send_plain(handle, __func__, 164, 129);
}

bool vy_nvs_temperature_correct(void* handle)
{
    return send_plain(handle, __func__, 164, 139);
}

bool vy_nvs_laser_on(void* handle)
{
    return send_plain(handle, __func__, 164, 140);
}

bool vy_nvs_laser_off(void* handle)
{
    return send_plain(handle, __func__, 164, 141);
}

// Uses main command 168 rather than 164, still without payload or wait.
bool vy_nvs_disable_max_temperature_osd(void* handle)
{
    return send_plain(handle, __func__, 168, 142);
}

// Unlike send_plain this request carries a payload, the stream's link_id as one u32, but like it
// is sent with 0 as its wait.
bool vy_nvs_stop_realplay(void* handle)
{
    NetVideoStreamIR* stream = ir_of(handle, __func__);
    if (stream == nullptr) {
        return false;
    }
    std::vector<uint8_t> payload;
    put_u32(payload, stream->link_id());
    return stream->send_cmd(160, 133, payload, 0);
}

// Start and stop share set_machine_record and differ only by the bool.
bool vy_nvs_set_machine_record_start(void* handle)
{
    NetVideoStreamIR* stream = ir_of(handle, __func__);
    return stream != nullptr && stream->set_machine_record(true);
}

bool vy_nvs_set_machine_record_stop(void* handle)
{
    NetVideoStreamIR* stream = ir_of(handle, __func__);
    return stream != nullptr && stream->set_machine_record(false);
}

// The status pointer must be non-null; the stream writes whether recording runs.
bool vy_nvs_get_machine_record_status(void* handle, bool* recording)
{
    NetVideoStreamIR* stream = ir_of(handle, __func__);
    return stream != nullptr && !missing(recording, __func__, "status") &&
           stream->get_machine_record_status(recording);
}

// Only count is required here; out reaches the stream as given, null included.
bool vy_nvs_get_machine_record_filelist(void* handle, uint32_t first, uint32_t second, NvsRecordFile* out,
                                        uint32_t* count)
{
    NetVideoStreamIR* stream = ir_of(handle, __func__);
    return stream != nullptr && !missing(count, __func__, "count") &&
           stream->get_machine_record_filelist(first, second, out, count);
}

// Both the remote name and the local path must be non-null before the download is started.
bool vy_nvs_download_machine_record_file(void* handle, const char* remote_name, const char* local_path)
{
    NetVideoStreamIR* stream = ir_of(handle, __func__);
    return stream != nullptr && !missing(remote_name, __func__, "remote name") &&
           !missing(local_path, __func__, "local path") &&
           stream->download_machine_record_file(remote_name, local_path);
}

// Recording works on either stream kind; path is not checked for null here and goes to the stream
// as given.
bool vy_nvs_start_record(void* handle, const char* path)
{
    NetVideoStream* stream = stream_of(handle, __func__);
    return stream != nullptr && stream->start_record(path);
}

// Also open to both stream kinds, like start and stop.
bool vy_nvs_record_one_frame(void* handle)
{
    NetVideoStream* stream = stream_of(handle, __func__);
    return stream != nullptr && stream->record_one_frame();
}

bool vy_nvs_stop_record(void* handle)
{
    NetVideoStream* stream = stream_of(handle, __func__);
    return stream != nullptr && stream->stop_record();
}
