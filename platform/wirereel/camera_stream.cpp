/*
 * Connects to a thermal camera stream, turns each frame of wire values into AD values with an
 * AdLookup, and puts the newest frame into the document when it is asked for. A frame goes from
 * on_wire_values, on the stream's thread, through the incoming_ buffer to callback_loop, then
 * through converted_ to newest_, which capture_one_frame reads into the document. The buffers are
 * swapped at each hand-over, not copied. mutex_ guards the link state, the pending flags, the
 * connection counter, the selections and the callback slots; convert_mutex_ guards the conversion;
 * newest_mutex_ guards the newest frame. Each connect increments connection_, and a frame carrying
 * an older number is dropped. init must run before connect.
 */
#include "camera_stream.h"

#include "wirereel_log.h"

#include "basekit.h"
#include "markpen.h"
#include "sensekern.h"
#include "thermframe.h"

#include <cstring>

namespace wirereel {
namespace detail {

namespace {

// The largest frame accepted, SENSEKERN_MAX_SIDE squared; on_wire_values drops a larger count
// before it takes any lock.
constexpr std::size_t kMaxValues = static_cast<std::size_t>(SENSEKERN_MAX_SIDE) * SENSEKERN_MAX_SIDE;

// length goes in as the buffer's capacity and comes back as the length written. An empty string on
// failure makes the calibration path "/ad_temp".
std::string program_directory()
{
    char directory[4096];
    int length = sizeof(directory);
    if (vy_get_exe_path(directory, &length) != VY_OK) {
        return std::string();
    }
    return std::string(directory, static_cast<std::size_t>(length));
}

// Asks twice: first with no buffer, for the count only, then again to fill the resized vector. It
// is false for a calibration with no lens or when either call fails.
bool document_lenses(void* frame, std::vector<tagLenInfo>* lenses)
{
    unsigned char count = 0;
    if (!sensekern_get_supported_lens_info(frame, nullptr, &count) || count == 0) {
        return false;
    }
    lenses->resize(count);
    return sensekern_get_supported_lens_info(frame, lenses->data(), &count);
}

}  // namespace

// The calibration is the file ad_temp beside the executable; prepare_document and the lookup both
// load that same path.
CameraStream::CameraStream() : _VYBaseObject(kStreamTag), calibration_file_(program_directory() + "/ad_temp")
{
    const std::string directory = program_directory();
    // The reference is taken even without a folder, to balance the destructor.
    logline_init(directory.empty() ? nullptr : directory.c_str(), 7, 200);
}

// shutdown runs before logline_uninit so that anything it logs still reaches the log.
CameraStream::~CameraStream()
{
    shutdown();
    logline_uninit();
}

// Every callback gets this object as its user pointer. The callback thread starts only when every
// step succeeded; shutdown's joinable check covers a failed init.
bool CameraStream::init()
{
    if (!vy_nvs_init(&camera_, NVS_STREAM_IR)) {
        WR_ERROR("the camera stream can not be made");
        return false;
    }
    if (!vy_nvs_set_cb_one_wire_frame_received(camera_, on_wire_values, this) ||
        !vy_nvs_set_cb_sensor_data_received(camera_, on_sensor_data, this) ||
        !vy_nvs_set_cb_cmd_finished(camera_, on_command_finished, this) || !stack_.init("wirereel") ||
        !thermframe_set_device_sensors(stack_.doc(), nullptr)) {
        WR_ERROR("the camera stream or its document can not be set up");
        return false;
    }
    callback_thread_ = std::thread(&CameraStream::callback_loop, this);
    return true;
}

void CameraStream::shutdown()
{
    // The stream goes first: once its threads are joined nothing wakes the
    // callback thread any more.
    if (camera_ != nullptr) {
        vy_nvs_uninit(&camera_);
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (callback_thread_.joinable()) {
        callback_thread_.join();
    }
}

// Only disconnect and broken events count. While connect is still running, the loss is only
// flagged, and connect reads that flag. Once connected, the pending frame is discarded so that
// callback_loop reports the drop.
void CameraStream::on_link_state(NvsLinkState state, void* user)
{
    if (state.event != NVS_LINK_DISCONNECTED && state.event != NVS_LINK_BROKEN) {
        return;
    }
    auto* self = static_cast<CameraStream*>(user);
    {
        std::lock_guard<std::mutex> lock(self->mutex_);
        if (self->state_ == State::kConnecting) {
            self->lost_while_connecting_ = true;
            return;
        }
        if (self->state_ != State::kConnected) {
            return;
        }
        // Both links report their end; the first one counts.
        self->state_ = State::kDropped;
        self->drop_pending_ = true;
        self->frame_pending_ = false;
    }
    self->wake_.notify_all();
}

// The size, the selection and the connection number are copied under mutex_, so the conversion
// runs without holding mutex_ and blocks no control call.
void CameraStream::on_wire_values(const uint8_t* values, int32_t value_count, bool big_endian, void* user)
{
    auto* self = static_cast<CameraStream*>(user);
    if (value_count < 0 || (values == nullptr && value_count != 0)) {
        return;
    }
    const std::size_t count = static_cast<std::size_t>(value_count);
    if (count > kMaxValues) {
        return;
    }
    FrameJob job;
    {
        std::lock_guard<std::mutex> lock(self->mutex_);
        if (self->state_ != State::kConnected) {
            return;
        }
        job = FrameJob{self->width_, self->height_, self->lookup_selection_, self->connection_, {}};
    }
    // Converted here, straight from the stream's buffer while it is still
    // in the cache, rather than copied for the callback thread to read again.
    std::lock_guard<std::mutex> convert_lock(self->convert_mutex_);
    if (!self->convert(values, count, big_endian, job)) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(self->mutex_);
        // A connect or disconnect during the conversion changes the state or the number, and the
        // converted frame is then dropped.
        if (self->state_ != State::kConnected || self->connection_ != job.connection) {
            return;
        }
        // A frame not yet taken by the callback thread is replaced: only the
        // newest one matters.
        self->incoming_.swap(self->received_);
        self->incoming_job_ = job;
        self->frame_pending_ = true;
    }
    self->wake_.notify_all();
}

// The value count must equal width times height; a 640x512 camera needs 327680 values. A wrong
// size is logged once per connection. A refused calibration pair is already logged once by
// AdLookup::prepare.
bool CameraStream::convert(const uint8_t* values, std::size_t count, bool big_endian, const FrameJob& job)
{
    if (count != static_cast<std::size_t>(job.width) * job.height) {
        if (refused_connection_ != job.connection) {
            refused_connection_ = job.connection;
            WR_ERROR("a frame of %zu values does not fit the camera's %ux%u; such frames are dropped", count,
                     job.width, job.height);
        }
        return false;
    }
    if (!lookup_.prepare(calibration_file_, job.selection)) {
        return false;
    }
    received_.resize(count);
    lookup_.convert(values, count, big_endian, received_.data());
    return true;
}

// mutex_ is held so that connect's clearing of the readings, which also runs under mutex_, does
// not interleave with this write.
void CameraStream::on_sensor_data(const NvsSensorData* data, void* user)
{
    auto* self = static_cast<CameraStream*>(user);
    std::lock_guard<std::mutex> lock(self->mutex_);
    // Readings of a link that is being replaced are not the camera's now.
    if (data != nullptr && self->state_ == State::kConnected) {
        thermframe_set_device_sensors(self->stack_.doc(), data->values);
    }
}

// Only a flag is set here; the next capture_one_frame reads the camera's pair again under the
// operations_ lock.
void CameraStream::on_command_finished(void* user, int32_t code)
{
    if (code != NVS_CMD_LENS_RANGE_CHANGED) {
        return;
    }
    auto* self = static_cast<CameraStream*>(user);
    std::lock_guard<std::mutex> lock(self->mutex_);
    self->camera_selection_changed_ = true;
}

// Stopping comes first, then a drop, then a frame. The slot is copied under mutex_, and it is
// called with mutex_ released, so a callback can call members that take mutex_.
void CameraStream::callback_loop()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || drop_pending_ || frame_pending_; });
        if (stopping_) {
            return;
        }
        if (drop_pending_) {
            drop_pending_ = false;
            const Slot<WirereelDisconnectCallback> slot = disconnect_slot_;
            lock.unlock();
            WR_INFO("the link to the camera dropped");
            if (slot.fn != nullptr) {
                slot.fn(slot.user);
            }
            lock.lock();
            continue;
        }
        frame_pending_ = false;
        // converted_ takes the frame. incoming_ gets the spare buffer back for on_wire_values to
        // reuse.
        converted_.swap(incoming_);
        const FrameJob job{incoming_job_.width, incoming_job_.height, incoming_job_.selection,
                           incoming_job_.connection, frame_slot_};
        lock.unlock();
        deliver_frame(job);
        lock.lock();
    }
}

// Runs only on the callback thread. newest_connection_ is checked under newest_mutex_, the same
// lock connect uses to change it.
void CameraStream::deliver_frame(const FrameJob& job)
{
    {
        std::lock_guard<std::mutex> lock(newest_mutex_);
        if (job.connection != newest_connection_) {
            return;  // connected again meanwhile: the frame is of the old link
        }
        // converted_ gets the previous newest buffer, so no frame is copied.
        newest_.swap(converted_);
        newest_width_ = job.width;
        newest_height_ = job.height;
        newest_valid_ = true;
    }
    // Only this thread replaces the newest frame, so it stays put during the call.
    if (job.slot.fn != nullptr) {
        job.slot.fn(job.slot.user, newest_.data(), job.width, job.height);
    }
}

// device_ serializes this with set_len_and_meas_range. The counter tags the new link: going from 3
// to 4 drops every frame still tagged 3, both in on_wire_values and in deliver_frame.
bool CameraStream::connect(const char* address)
{
    VyLockGuard device(device_);
    if (!device) {
        return false;
    }
    if (address == nullptr || address[0] == '\0') {
        WR_ERROR("no camera address");
        return false;
    }
    // Links left from a dropped connection end first, while their events
    // are still ignored.
    vy_nvs_disconnect(camera_);
    uint64_t connection;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        state_ = State::kConnecting;
        lost_while_connecting_ = false;
        drop_pending_ = false;
        frame_pending_ = false;
        connection = ++connection_;
    }
    {
        std::lock_guard<std::mutex> lock(newest_mutex_);
        newest_connection_ = connection;
        newest_valid_ = false;
    }
    {
        // The readings of an earlier connection are no longer the camera's.
        std::lock_guard<std::mutex> lock(mutex_);
        thermframe_set_device_sensors(stack_.doc(), nullptr);
    }
    NvsDeviceInfo info;
    std::string reason = "the camera does not answer";
    // reason is moved on after each step that succeeds, so it always names the step that failed.
    bool ok = vy_nvs_connect(camera_, address, on_link_state, this);
    if (ok) {
        ok = vy_nvs_get_device_info(camera_, &info);
        reason = "the camera sends no description";
    }
    if (ok) {
        VyLockGuard guard(operations_);
        reason = "the camera's description is refused";
        ok = guard && prepare_document(info, &reason);
    }
    // A drop is the reason only when every step succeeded: a refused link
    // reports itself as broken too.
    bool lost;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // lost_while_connecting_ counts only if every step succeeded; otherwise the step's own
        // reason is kept.
        lost = ok && lost_while_connecting_;
        ok = ok && !lost;
        state_ = ok ? State::kConnected : State::kIdle;
        if (ok) {
            width_ = info.width;
            height_ = info.height;
        }
    }
    if (!ok) {
        vy_nvs_disconnect(camera_);
        if (lost) {
            reason = "the link dropped";
        }
        // A camera away for hours fails every retry: the same failure is
        // logged once.
        if (failures_.failed(address, reason)) {
            WR_ERROR("connect to camera %s failed: %s", address, reason.c_str());
        }
        return false;
    }
    int unlogged = 0;
    if (failures_.succeeded(address, &unlogged)) {
        WR_INFO("camera %s is back after %d more failed attempts", address, unlogged);
    }
    WR_INFO("connected to camera %s, %ux%u, hardware %s", address, info.width, info.height, info.hardware_version);
    return true;
}

// The calibration is loaded into the document only once per object; calibrated_ then stays true
// across reconnects.
bool CameraStream::prepare_document(const NvsDeviceInfo& info, std::string* reason)
{
    // Refused at every reconnect: the caller logs the reason once.
    if (info.width == 0 || info.height == 0 || info.width > SENSEKERN_MAX_SIDE || info.height > SENSEKERN_MAX_SIDE) {
        *reason = "the camera's size " + std::to_string(info.width) + "x" + std::to_string(info.height) +
                  " is refused";
        return false;
    }
    void* frame = stack_.frame();
    if (!calibrated_) {
        if (!sensekern_load_calibration_file(frame, calibration_file_.c_str())) {
            *reason = "calibration data " + calibration_file_ + " can not be loaded";
            return false;
        }
        calibrated_ = true;
    }
    if (!select_in_document(Selection{info.lens_index, info.meas_range})) {
        return false;
    }
    // The document has the camera's size before the first frame arrives, and
    // no temperature until then.
    return sensekern_set_blank_frame(frame, info.width, info.height) && stack_.sync_image_size();
}

// lookup_selection_ is written under mutex_, and on_wire_values copies it into the next frame's
// job. The document is changed only when the chosen pair differs from the one it already has.
bool CameraStream::select_in_document(Selection camera)
{
    void* frame = stack_.frame();
    std::vector<tagLenInfo> lenses;
    Selection chosen;
    if (!document_lenses(frame, &lenses) || !choose_selection(lenses, camera, &chosen)) {
        WR_ERROR("the calibration data has no lens");
        return false;
    }
    if (chosen != camera) {
        WR_INFO("lens %d range %d of the camera is shown with lens %d range %d of the calibration", camera.lens,
                camera.range, chosen.lens, chosen.range);
    }
    if (chosen != document_selection_) {
        if (!sensekern_set_len_and_range(frame, chosen.lens, chosen.range) ||
            !sensekern_set_sensor_temp(frame, kSensorTemperature, kSensorTemperature, kSensorTemperature,
                                       kSensorTemperature, kSensorTemperature)) {
            WR_ERROR("lens %d range %d can not be selected in the document", chosen.lens, chosen.range);
            return false;
        }
        document_selection_ = chosen;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    lookup_selection_ = chosen;
    return true;
}

// A failed query is ignored; the change flag has already been cleared, so only a later lens change
// triggers another try.
void CameraStream::follow_camera_selection()
{
    NvsDeviceInfo info;
    if (vy_nvs_get_device_info(camera_, &info)) {
        select_in_document(Selection{info.lens_index, info.meas_range});
    }
}

// kIdle makes on_link_state ignore the events that this disconnect causes, so no drop is reported.
bool CameraStream::disconnect()
{
    // Takes no lock a waiting request holds: it ends that wait instead.
    {
        std::lock_guard<std::mutex> lock(mutex_);
        state_ = State::kIdle;
        drop_pending_ = false;
        frame_pending_ = false;
    }
    return vy_nvs_disconnect(camera_);
}

void CameraStream::set_frame_callback(WirereelFrameCallback fn, void* user)
{
    std::lock_guard<std::mutex> lock(mutex_);
    frame_slot_ = {fn, user};
}

void CameraStream::set_disconnect_callback(WirereelDisconnectCallback fn, void* user)
{
    std::lock_guard<std::mutex> lock(mutex_);
    disconnect_slot_ = {fn, user};
}

// The operations_ lock is held for the whole call, so the document is not changed by another
// operation in the meantime.
bool CameraStream::capture_one_frame()
{
    VyLockGuard guard(operations_);
    if (!guard) {
        return false;
    }
    bool follow;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        follow = camera_selection_changed_;
        camera_selection_changed_ = false;
    }
    if (follow) {
        follow_camera_selection();
    }
    {
        // The document copies the frame itself: it reads the newest one in
        // place, which holds up the next frame's hand-over by that long.
        std::lock_guard<std::mutex> lock(newest_mutex_);
        // newest_valid_ is false after connect and after clear_frame, so this is false until a
        // frame of the current link has been delivered.
        if (!newest_valid_ || !sensekern_set_ad_frame(stack_.frame(), newest_.data(), newest_width_, newest_height_)) {
            return false;
        }
    }
    return stack_.sync_image_size();
}

// width_ and height_ are 0 before the first connection, so this is false until one has succeeded.
bool CameraStream::clear_frame()
{
    VyLockGuard guard(operations_);
    if (!guard) {
        return false;
    }
    uint16_t width;
    uint16_t height;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        width = width_;
        height = height_;
    }
    {
        std::lock_guard<std::mutex> lock(newest_mutex_);
        newest_valid_ = false;
    }
    return width != 0 && height != 0 && sensekern_set_blank_frame(stack_.frame(), width, height) &&
           stack_.sync_image_size();
}

bool CameraStream::device_info(NvsDeviceInfo* info)
{
    return vy_nvs_get_device_info(camera_, info);
}

// The camera is changed first, under device_. The document follows only when a calibration is
// loaded; otherwise this returns true, and prepare_document selects the pair at the next connect.
bool CameraStream::set_len_and_meas_range(int32_t lens, int32_t range)
{
    {
        VyLockGuard device(device_);
        if (!device) {
            return false;
        }
        if (!vy_nvs_set_len_and_meas_range(camera_, lens, range)) {
            WR_ERROR("the camera refused lens %d range %d", lens, range);
            return false;
        }
    }
    VyLockGuard guard(operations_);
    return guard && (!calibrated_ || select_in_document(Selection{lens, range}));
}

// body runs while the operations_ lock is held; no saving is possible until a connect has loaded
// the calibration.
bool CameraStream::with_saved_painter(const std::function<bool(void* painter)>& body)
{
    VyLockGuard guard(operations_);
    if (!guard) {
        return false;
    }
    if (!calibrated_) {
        WR_ERROR("no picture to save before the camera connected");
        return false;
    }
    return body(stack_.painter());
}

// prepared is reset first, so that it stays null whenever body does not run.
bool CameraStream::prepare_save(bool png, bool draw, bool append, void*& prepared)
{
    prepared = nullptr;
    return with_saved_painter([&](void* painter) {
        return png ? markpen_prepare_png_file(painter, std::string(), draw, append, prepared)
                   : markpen_prepare_jpg_file(painter, std::string(), draw, append, prepared);
    });
}

bool CameraStream::save(const std::wstring& path, bool png, bool draw, bool append)
{
    return with_saved_painter([&](void* painter) {
        return png ? markpen_save_png_file_w(painter, path, std::string(), draw, append)
                   : markpen_save_jpg_file_w(painter, path, std::string(), draw, append);
    });
}

}  // namespace detail
}  // namespace wirereel
