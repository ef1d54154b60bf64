// The wirereel exports: handle and argument checks around CameraStream.
#include "wirereel.h"

#include "camera_stream.h"
#include "wirereel_log.h"

#include "handle_registry.h"

#include <condition_variable>
#include <exception>
#include <mutex>

using wirereel::detail::CameraStream;
using wirereel::detail::kStreamTag;

namespace {

// Calls inside an object are counted under this mutex, so that uninit can
// take the object out of the registry and wait until the last one left.
std::mutex& calls_mutex()
{
    // Function-local statics are built on first use, so every export shares one mutex and one
    // condition variable.
    static std::mutex mutex;
    return mutex;
}

std::condition_variable& calls_done()
{
    static std::condition_variable done;
    return done;
}

// The handle is checked and calls is raised under the same mutex that wirereel_uninit holds while
// it unregisters, so a call either finds the handle gone and returns nullptr, or is counted before
// uninit starts waiting.
CameraStream* enter(void* handle, const char* function)
{
    std::lock_guard<std::mutex> lock(calls_mutex());
    if (!_VYBaseObject::is_valid_handle(handle, kStreamTag)) {
        WR_ERROR("%s: %p is not a camera stream", function, handle);
        return nullptr;
    }
    // The handle points at the _VYBaseObject base, so it goes to that type first and is then cast
    // down to CameraStream.
    auto* stream = static_cast<CameraStream*>(static_cast<_VYBaseObject*>(handle));
    ++stream->calls;
    return stream;
}

void leave(CameraStream* stream)
{
    std::lock_guard<std::mutex> lock(calls_mutex());
    // Only the last call to leave wakes uninit; notifying under the mutex means the waiter cannot
    // miss the drop to zero.
    if (--stream->calls == 0) {
        calls_done().notify_all();
    }
}

// Runs body between enter and leave. A std::exception is logged and becomes false, so leave still
// runs and the count still drops.
template <class Body>
bool with_stream(void* handle, const char* function, Body body)
{
    CameraStream* stream = enter(handle, function);
    if (stream == nullptr) {
        return false;
    }
    bool ok = false;
    try {
        ok = body(*stream);
    } catch (const std::exception& e) {
        WR_ERROR("%s: %s", function, e.what());
    }
    leave(stream);
    return ok;
}

// For the camera commands that take only the camera pointer; each result is logged at info level.
bool send_plain(void* handle, const char* function, bool (*command)(void*))
{
    return with_stream(handle, function, [&](CameraStream& s) {
        const bool ok = command(s.camera());
        WR_INFO("%s: %d", function, ok);
        return ok;
    });
}

bool save(void* handle, const char* function, const std::wstring& path, bool png, bool draw, bool append)
{
    // An empty path, or one holding a null character, is refused before the handle is even looked
    // at.
    if (path.empty() || path.find(L'\0') != std::wstring::npos) {
        WR_ERROR("%s: no path", function);
        return false;
    }
    return with_stream(handle, function, [&](CameraStream& s) { return s.save(path, png, draw, append); });
}

}  // namespace

// The caller's variable is cleared first, so every failure leaves it null.
bool wirereel_init(void** handle)
{
    if (handle == nullptr) {
        return false;
    }
    *handle = nullptr;
    void* made = nullptr;
    try {
        if (!vy::create_handle<CameraStream>(&made)) {
            return false;
        }
        // A registered object whose init failed is destroyed again, so no half-made stream stays
        // reachable.
        if (!static_cast<CameraStream*>(static_cast<_VYBaseObject*>(made))->init()) {
            vy::destroy_handle(&made, kStreamTag);
            return false;
        }
    } catch (const std::exception& e) {
        WR_ERROR("wirereel_init: %s", e.what());
        // made stays null when create_handle throws before filling it, and then there is nothing
        // to destroy.
        if (made != nullptr) {
            vy::destroy_handle(&made, kStreamTag);
        }
        return false;
    }
    *handle = made;
    return true;
}

// Validate, refuse a call from the callback thread, unregister, then wait for calls to reach zero;
// only after that are shutdown and delete allowed.
bool wirereel_uninit(void** handle)
{
    if (handle == nullptr) {
        return false;
    }
    CameraStream* stream;
    {
        std::unique_lock<std::mutex> lock(calls_mutex());
        if (!_VYBaseObject::is_valid_handle(*handle, kStreamTag)) {
            return false;
        }
        stream = static_cast<CameraStream*>(static_cast<_VYBaseObject*>(*handle));
        // This check comes before unregistering, so a refused call leaves the handle registered
        // and usable.
        if (stream->on_callback_thread()) {
            // Joining the callback thread from itself would never return.
            WR_ERROR("wirereel_uninit is refused inside a callback of its stream");
            return false;
        }
        vy::unregister_handle(*handle, kStreamTag);
        // The wait releases calls_mutex while it sleeps, so calls that are still running can reach
        // leave and bring calls down to zero.
        calls_done().wait(lock, [stream] { return stream->calls == 0; });
    }
    // shutdown runs outside calls_mutex. A callback still running may call an export, whose enter
    // takes that mutex; joining the callback thread while holding it would block both threads.
    stream->shutdown();
    delete stream;
    *handle = nullptr;
    return true;
}

bool wirereel_connect(void* handle, const char* address)
{
    return with_stream(handle, __func__, [&](CameraStream& s) { return s.connect(address); });
}

bool wirereel_disconnect(void* handle)
{
    return with_stream(handle, __func__, [](CameraStream& s) { return s.disconnect(); });
}

bool wirereel_set_on_received_one_frame(void* handle, WirereelFrameCallback callback, void* user)
{
    return with_stream(handle, __func__, [&](CameraStream& s) {
        s.set_frame_callback(callback, user);
        return true;
    });
}

bool wirereel_set_cb_on_disconnected(void* handle, WirereelDisconnectCallback callback, void* user)
{
    return with_stream(handle, __func__, [&](CameraStream& s) {
        s.set_disconnect_callback(callback, user);
        return true;
    });
}

bool wirereel_capture_one_frame(void* handle)
{
    return with_stream(handle, __func__, [](CameraStream& s) { return s.capture_one_frame(); });
}

bool wirereel_clear_frame(void* handle)
{
    return with_stream(handle, __func__, [](CameraStream& s) { return s.clear_frame(); });
}

// The document belongs to the stream; false only when it has none.
bool wirereel_get_ir_data(void* handle, void*& doc)
{
    return with_stream(handle, __func__, [&](CameraStream& s) {
        doc = s.doc();
        return doc != nullptr;
    });
}

bool wirereel_get_ir_paint(void* handle, void*& painter)
{
    return with_stream(handle, __func__, [&](CameraStream& s) {
        painter = s.painter();
        return painter != nullptr;
    });
}

// The version text is copied into the caller's string only when device_info succeeds.
bool wirereel_get_machine_hardware_version(void* handle, std::string& version)
{
    return with_stream(handle, __func__, [&](CameraStream& s) {
        NvsDeviceInfo info;
        if (!s.device_info(&info)) {
            return false;
        }
        version = info.hardware_version;
        return true;
    });
}

bool wirereel_set_len_and_meas_range(void* handle, int32_t lens, int32_t range)
{
    return with_stream(handle, __func__, [&](CameraStream& s) { return s.set_len_and_meas_range(lens, range); });
}

bool wirereel_is_support_len_pos(void* handle, bool& supported)
{
    return with_stream(handle, __func__, [&](CameraStream& s) {
        NvsDeviceInfo info;
        if (!s.device_info(&info)) {
            return false;
        }
        supported = info.lens_position_supported;
        return true;
    });
}

bool wirereel_get_len_pos(void* handle, uint16_t& position)
{
    return with_stream(handle, __func__, [&](CameraStream& s) {
        int32_t value = 0;
        if (!vy_nvs_get_len_pos(s.camera(), &value)) {
            return false;
        }
        // The camera reports an int32_t. A value such as -1 or 70000 is refused instead of being
        // wrapped into uint16_t.
        if (value < 0 || value > 65535) {
            WR_ERROR("lens position %d is outside 0 to 65535", value);
            return false;
        }
        position = static_cast<uint16_t>(value);
        return true;
    });
}

bool wirereel_set_len_pos(void* handle, uint16_t position)
{
    return with_stream(handle, __func__, [&](CameraStream& s) { return vy_nvs_set_len_pos(s.camera(), position); });
}

bool wirereel_get_len_adjust_method(void* handle, LenAdjustMethod& method)
{
    return with_stream(handle, __func__, [&](CameraStream& s) {
        NvsDeviceInfo info;
        if (!s.device_info(&info)) {
            return false;
        }
        // Only values up to LEN_ADJUST_CONTINUOUS are cast to the enum; anything higher is logged
        // and refused.
        if (info.lens_adjust_method > LEN_ADJUST_CONTINUOUS) {
            WR_ERROR("lens adjust method %u is unknown", info.lens_adjust_method);
            return false;
        }
        method = static_cast<LenAdjustMethod>(info.lens_adjust_method);
        return true;
    });
}

// The motor, zoom and correction exports all go through send_plain, which passes the camera
// pointer to the matching vy_nvs command.
bool wirereel_motor_forward(void* handle)
{
    return send_plain(handle, __func__, vy_nvs_motor_forward);
}

bool wirereel_motor_reverse(void* handle)
{
    return send_plain(handle, __func__, vy_nvs_motor_backward);
}

bool wirereel_motor_stop(void* handle)
{
    return send_plain(handle, __func__, vy_nvs_motor_stop);
}

bool wirereel_zoom_motor_forward(void* handle)
{
    return send_plain(handle, __func__, vy_nvs_zoom_motor_forward);
}

bool wirereel_zoom_motor_backword(void* handle)
{
    return send_plain(handle, __func__, vy_nvs_zoom_motor_backward);
}

bool wirereel_zoom_motor_stop(void* handle)
{
    return send_plain(handle, __func__, vy_nvs_zoom_motor_stop);
}

bool wirereel_temperature_correct(void* handle)
{
    return send_plain(handle, __func__, vy_nvs_temperature_correct);
}

// The JPEG and PNG exports differ only in the png flag passed to the shared save helper.
bool wirereel_save_jpg_file_w(void* handle, const std::wstring& path, bool draw, bool append)
{
    return save(handle, __func__, path, false, draw, append);
}

bool wirereel_save_png_file_w(void* handle, const std::wstring& path, bool draw, bool append)
{
    return save(handle, __func__, path, true, draw, append);
}

bool wirereel_prepare_picture_file(void* handle, bool png, bool draw, bool append, void*& prepared)
{
    // prepared is cleared before the handle check, so an invalid handle or a failed prepare leaves
    // it null.
    prepared = nullptr;
    return with_stream(handle, __func__,
                       [&](CameraStream& s) { return s.prepare_save(png, draw, append, prepared); });
}
