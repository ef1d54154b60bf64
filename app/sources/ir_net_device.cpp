#include "sources/ir_net_device.h"

#include "alarms/warning_condition.h"
#include "charts/manager_chart_trend.h"
#include "markpen.h"
#include "shell/data_config.h"
#include "shell/disk_space.h"
#include "shell/qml_path.h"
#include "sources/camera_streams.h"
#include "sources/device_teardowns.h"
#include "sources/handle_ids.h"
#include "sources/open_cameras.h"
#include "sources/record_settings.h"
#include "sources/thread_capture.h"
#include "sources/thread_delete_irv.h"
#include "sources/thread_device_requests.h"
#include "sources/thread_net_device_show.h"
#include "sources/thread_real_capture.h"
#include "sources/unit_conversion.h"
#include "thermframe.h"
#include "views/wnd_ir_show.h"
#include "wirereel.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>

Q_DECLARE_LOGGING_CATEGORY(lc_source)

namespace {

// A new range is taken once the same choice stood for this many frames
// after its first sighting.
constexpr int kRangeConfirmFrames = 50;
constexpr int kLenPosPollMs = 300;
constexpr qint64 kMinStallMs = 2000;

qint64 steady_ms()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

IRNetDevice::IRNetDevice(WndIRShow* owner)
    : IRBase(owner),
      m_recorder_gate(std::make_shared<TargetGate<IRNetDevice>>(this)),
      m_record_room(this, [this](const RecordRoom& room) { record_room_answered(room); })
{
    m_n_ir_type = 3;
    m_timer_len_pos = new QTimer(this);
    m_timer_len_pos->setInterval(kLenPosPollMs);
    m_requests = new ThreadDeviceRequests;
    connect(this, &IRNetDevice::sig_update_ctrl_with_frame, this, &IRNetDevice::slot_update_ctrl_with_frame,
            Qt::QueuedConnection);
    connect(m_timer_len_pos, &QTimer::timeout, this, &IRNetDevice::slot_update_len_pos);
    if (owner != nullptr) {
        connect(this, &IRNetDevice::sig_capture_status, owner, &WndIRShow::sig_capture_status);
        connect(this, &IRNetDevice::sig_capture_started, owner, &WndIRShow::sig_capture_started);
        connect(this, &IRNetDevice::sig_stop_capture, owner, &WndIRShow::sig_stop_capture);
        connect(this, &IRNetDevice::sig_recording_closed, owner, [owner](bool whole, const QString& file, int seconds) {
            emit owner->sig_recording_saved(whole, file, seconds);
            emit owner->sig_save_ended(whole);
        });
    }
    // A recorder that ends by itself is joined on this object's thread.
    connect(this, &IRNetDevice::sig_stop_capture, this, &IRNetDevice::slot_stop_capture, Qt::QueuedConnection);
    m_delete_irv = new ThreadDeleteIRV;
    connect(this, &IRNetDevice::sig_delete_old_video, m_delete_irv, &ThreadDeleteIRV::slot_delete_old_video);
    connect(this, &IRNetDevice::sig_make_room, m_delete_irv, &ThreadDeleteIRV::slot_make_room);
    connect(m_delete_irv, &ThreadDeleteIRV::sig_room_made, this, &IRNetDevice::room_made);
    connect(m_delete_irv, &ThreadDeleteIRV::sig_stop_capture, this, &IRNetDevice::slot_stop_capture);
    connect(m_delete_irv, &ThreadDeleteIRV::sig_capture_status, this, &IRNetDevice::sig_capture_status);
}

IRNetDevice::~IRNetDevice()
{
    qCInfo(lc_source) << "~IRNetDevice 1";
    m_closing.store(true);
    m_timer_len_pos->stop();
    // A recording under way finishes its file whole off this thread, without
    // this source.
    m_recorder_gate->close();
    destroy_record_thread();
    // No callback or request answer reaches this source from now on; the
    // frame thread uses the stream, so it is joined before the stream goes.
    // A window closing asked it to stop and went once it ended; only the
    // program's exit waits here.
    if (m_stream_gate != nullptr) {
        m_stream_gate->close();
    }
    if (m_thread_show != nullptr) {
        m_thread_show->stop();
    }
    // The clean-up may be deleting recordings: it ends off this thread, and
    // deletes none from now on for a start that will not begin.
    m_delete_irv->stop_making_room();
    m_delete_irv->disconnect(this);
    device_teardowns::hand_over([deleter = m_delete_irv] { delete deleter; });
    m_delete_irv = nullptr;
    stop_timer();
    m_connected.store(false);
    leave_trends();
    qCInfo(lc_source) << "~IRNetDevice 1.5";
    // The request thread may wait on the camera: it ends with the stream,
    // off this thread.
    release_stream(m_requests);
    m_requests = nullptr;
    delete m_thread_show;
    m_thread_show = nullptr;
    qCInfo(lc_source) << "~IRNetDevice 2";
}

void* IRNetDevice::get_ir_data() const
{
    void* doc = nullptr;
    return m_stream != nullptr && wirereel_get_ir_data(m_stream, doc) ? doc : nullptr;
}

void* IRNetDevice::get_ir_paint() const
{
    void* painter = nullptr;
    return m_stream != nullptr && wirereel_get_ir_paint(m_stream, painter) ? painter : nullptr;
}

void IRNetDevice::leave_trends()
{
    const int id = m_n_trend_id.exchange(0);
    if (id != 0) {
        ManagerChartTrend::instance()->unregister_ir_source(id);
        ManagerChartTrend::instance()->remove_ir_from_charts(id);
    }
}

void IRNetDevice::release_stream(ThreadDeviceRequests* requests)
{
    // A recording of this stream ends with it.
    destroy_record_thread();
    if (m_stream == nullptr) {
        if (requests != nullptr) {
            device_teardowns::hand_over([requests] { delete requests; });
        }
        return;
    }
    OpenCameras::instance().release(m_stream);
    forget_handle_ids();
    m_stream_gate->close();
    wirereel_set_on_received_one_frame(m_stream, nullptr, nullptr);
    wirereel_set_cb_on_disconnected(m_stream, nullptr, nullptr);
    void* stream = m_stream;
    m_stream = nullptr;
    // A callback already under way holds the gate, not this source: the gate
    // lives until uninit has joined the stream's callback thread.
    std::shared_ptr<StreamGate> gate = std::move(m_stream_gate);
    std::vector<std::shared_future<void>> recorders = std::move(m_recorders_finishing);
    m_recorders_finishing.clear();
    device_teardowns::hand_over([stream, gate, requests, recorders]() mutable {
        // The recorders write from the stream's document.
        for (const std::shared_future<void>& recorder : recorders) {
            recorder.wait();
        }
        // Ending the link fails a request waiting on the camera, so the
        // request thread is joined at once.
        wirereel_disconnect(stream);
        delete requests;
        wirereel_uninit(&stream);
        gate.reset();
    });
}

bool IRNetDevice::open_net_device(const QString& sn, const QString& ip, const QString& discover_mac, int stream_id)
{
    void* stream = camera_streams().take(stream_id);
    if (stream == nullptr) {
        qCWarning(lc_source) << "open_net_device: no connected stream under id" << stream_id;
        return false;
    }
    return open_stream(sn, ip, discover_mac, stream);
}

bool IRNetDevice::open_stream(const QString& sn, const QString& ip, const QString& discover_mac, void* stream)
{
    const QString previous_sn = m_sn;
    m_sn = sn;
    m_ip = ip;
    m_discover_mac = discover_mac;
    m_str_file_path = sn + QLatin1Char(';') + ip;
    if (m_stream != nullptr && m_stream != stream) {
        leave_trends();
        release_stream();
    }
    if (m_stream_gate == nullptr) {
        m_stream_gate = std::make_shared<StreamGate>(this);
        // An answer the last stream's request brings back is dropped.
        m_len_pos_asked.store(false);
    }
    m_stream = stream;
    // The camera, maybe another size now, sets up the palette bar afresh.
    m_first_frame = true;
    set_image_process(false);
    // The frame callback notifies this thread: it exists before the callback.
    if (m_thread_show == nullptr) {
        m_thread_show = new ThreadNetDeviceShow(this);
        connect(m_thread_show, &QThread::finished, this, &IRBase::sig_frames_stopped, Qt::QueuedConnection);
        m_thread_show->start();
    }
    wirereel_set_on_received_one_frame(m_stream, &IRNetDevice::on_received_one_frame, m_stream_gate.get());
    wirereel_set_cb_on_disconnected(m_stream, &IRNetDevice::cb_disconnected, m_stream_gate.get());
    const int trend_id = library_ids().id_of(m_stream);
    ManagerChartTrend::instance()->register_ir_source(trend_id, this);
    m_n_trend_id.store(trend_id);
    uint16_t width = 0;
    uint16_t height = 0;
    if (!thermframe_get_show_resolution(get_ir_data(), width, height) || width == 0 || height == 0) {
        // Nothing may call back into this source, nor a chart sample it,
        // for a stream it let go.
        leave_trends();
        release_stream();
        qCWarning(lc_source) << "failed get_ir_resolution";
        return false;
    }
    read_ir_size();
    update_image_size();
    if (m_p_wnd_ir_show != nullptr) {
        emit m_p_wnd_ir_show->sig_update_cur_ana(0);
        emit m_p_wnd_ir_show->sig_update_ir_param_info();
        emit m_p_wnd_ir_show->sig_update_ir_temp_info();
    }
    load_lens_ranges();
    start_chart_refresh();
    // Alarm conditions are checked by the frame thread; a child object, so
    // they go only after the destructor has joined that thread.
    if (m_p_warning_condition != nullptr) {
        m_p_warning_condition->set_frame(get_ir_data());
    } else {
        m_p_warning_condition = new WarningCondition(get_ir_data(), this);
    }
    start_timer();
    std::string version;
    // Asked again at every open: the camera found again at the address may
    // be another one.
    m_b_cooled.store(wirereel_get_machine_hardware_version(m_stream, version) &&
                     major_version(QString::fromStdString(version)) == 3);
    if (m_b_cooled.load() && is_wait_cold() && m_p_wnd_ir_show != nullptr) {
        emit m_p_wnd_ir_show->sig_show_wait_cold_wnd();
    }
    // The same camera found again keeps the time it was first opened.
    if (!m_opened_at.isValid() || previous_sn != m_sn) {
        m_opened_at = QDateTime::currentDateTime();
    }
    OpenCameras::instance().hold(m_stream, OpenCameras::Camera{m_ip, m_sn, m_discover_mac});
    m_connected.store(true);
    update_waiting_for_frames();
    return true;
}

bool IRNetDevice::has_temperatures() const
{
    uint16_t x = 0;
    uint16_t y = 0;
    uint16_t ad = 0;
    float hottest = 0.0f;
    return thermframe_get_max_temp(get_ir_data(), x, y, ad, hottest);
}

void IRNetDevice::update_waiting_for_frames()
{
    // A camera away counts as waiting too: nothing may be switched on it.
    const bool waiting = !m_connected.load() || !has_temperatures();
    if (waiting == m_b_waiting_frames.exchange(waiting)) {
        return;
    }
    // The bar shows no temperature of an earlier connection meanwhile; what
    // the window cleared while it waited is asked for again once frames come.
    // Conditions with nothing to measure say so now, not at the next tick.
    if (waiting) {
        refresh_palette_bar();
        if (m_p_warning_condition != nullptr) {
            m_p_warning_condition->check_warning_condition();
        }
        show_warning_rows();
    } else if (m_connected.load()) {
        if (m_stall_logged) {
            m_stall_logged = false;
            qCInfo(lc_source) << "frames from" << m_ip << "again";
        }
        request_len_pos();
    }
    if (m_p_wnd_ir_show != nullptr) {
        emit m_p_wnd_ir_show->sig_waiting_frames_changed();
        repaint_owner();
    }
}

int IRNetDevice::major_version(const QString& version)
{
    const int dot = version.indexOf(QLatin1Char('.'));
    bool ok = false;
    const int major = (dot < 0 ? version : version.left(dot)).toInt(&ok, 10);
    return ok ? major : 0;
}

void IRNetDevice::on_received_one_frame(void* user, uint16_t*, uint16_t, uint16_t)
{
    if (user != nullptr) {
        static_cast<StreamGate*>(user)->call([](IRNetDevice* self) { self->note_frame(); });
    }
}

void IRNetDevice::note_frame()
{
    const qint64 now = steady_ms();
    const qint64 before = m_last_frame_ms.exchange(now);
    if (before != 0) {
        m_frame_interval_ms.store(now - before);
    }
    m_last_frame_wall_ms.store(QDateTime::currentMSecsSinceEpoch());
    m_frame_count.fetch_add(1);
    m_rate_meter.frame_at(now);
    if (m_thread_show != nullptr) {
        m_thread_show->notify_frame();
    }
}

qint64 IRNetDevice::stall_limit_ms(qint64 frame_interval_ms)
{
    return std::max(kMinStallMs, 3 * frame_interval_ms);
}

QDateTime IRNetDevice::last_frame_time() const
{
    const qint64 at = m_last_frame_wall_ms.load();
    return at == 0 ? QDateTime() : QDateTime::fromMSecsSinceEpoch(at);
}

void IRNetDevice::forget_frame()
{
    wirereel_clear_frame(m_stream);
    if (m_p_warning_condition != nullptr) {
        m_p_warning_condition->check_warning_condition();
    }
}

void IRNetDevice::check_frames_stalled()
{
    const qint64 last = m_last_frame_ms.load();
    if (m_closing.load() || !m_connected.load() || last == 0 || last == m_forgotten_frame_ms ||
        steady_ms() - last <= stall_limit_ms(m_frame_interval_ms.load())) {
        return;
    }
    m_forgotten_frame_ms = last;
    m_stall_logged = true;
    qCInfo(lc_source) << "no frame from" << m_ip << "since" << last_frame_time().toString(Qt::ISODate);
    forget_frame();
    update_waiting_for_frames();
}

void IRNetDevice::process_frame()
{
    // A cooling detector's temperatures are not to be trusted: the document
    // keeps none until it is ready.
    if (m_b_cooled.load() && is_wait_cold()) {
        emit sig_update_ctrl_with_frame();
        return;
    }
    wirereel_capture_one_frame(m_stream);
    {
        QMutexLocker lock(&m_record_mutex);
        if (m_thread_real_capture != nullptr) {
            m_thread_real_capture->notify_frame();
        }
    }
    if (m_closing.load() || !m_connected.load()) {
        return;
    }
    emit sig_update_ctrl_with_frame();
    check_warning_and_snap();
    ManagerChartTrend::instance()->notify_trend_frame(m_n_trend_id.load(), 0);
    float max_temp = 0.0f;
    if (hottest_celsius(get_ir_data(), max_temp)) {
        check_temp_range(max_temp);
    }
}

bool IRNetDevice::hottest_celsius(void* frame, float& celsius)
{
    ThermframeReadings r{};
    if (!thermframe_get_readings(frame, r)) {
        return false;
    }
    celsius = unit_conversion::temperature(r.max, r.unit, TEMP_UNIT_CELSIUS);
    return true;
}

std::vector<IRNetDevice::RangeInfo> IRNetDevice::ranges_in_celsius(const tagLenInfo& lens, TemperatureUnit unit)
{
    const auto celsius = [unit](int16_t limit) {
        // Fahrenheit limits are whole degrees cut toward zero: rounding
        // gives the whole Celsius degree they came from.
        return unit == TEMP_UNIT_FAHRENHEIT
                   ? static_cast<int16_t>(std::lround(unit_conversion::temperature(limit, unit, TEMP_UNIT_CELSIUS)))
                   : limit;
    };
    std::vector<RangeInfo> ranges;
    const unsigned n = std::min<unsigned>(lens.range_count, sizeof(lens.ranges) / sizeof(lens.ranges[0]));
    for (unsigned r = 0; r < n; ++r) {
        const tagMeasRangeInfo& range = lens.ranges[r];
        ranges.push_back({range.meas_range, celsius(range.min_temp), celsius(range.max_temp)});
    }
    return ranges;
}

int IRNetDevice::choose_range(const std::vector<RangeInfo>& ranges, float frame_max)
{
    if (ranges.empty()) {
        return -1;
    }
    for (const RangeInfo& info : ranges) {
        if (info.max_temp - 0.5f > frame_max) {
            return info.range;
        }
    }
    return ranges.back().range;
}

void IRNetDevice::set_lens_ranges(int lens_type, int current_range, const std::vector<RangeInfo>& ranges)
{
    QMutexLocker lock(&m_range_mutex);
    m_len_ranges[lens_type] = ranges;
    m_n_len_type = lens_type;
    m_n_meas_range = current_range;
    m_n_meas_range_next = current_range;
    m_n_range_count = 0;
}

int IRNetDevice::current_range() const
{
    QMutexLocker lock(&m_range_mutex);
    return m_n_meas_range;
}

bool IRNetDevice::set_len_and_meas_range(int len_type, int range)
{
    {
        // A lens or range the camera does not offer is refused here.
        QMutexLocker lock(&m_range_mutex);
        const auto lens = m_len_ranges.find(len_type);
        if (m_stream == nullptr || lens == m_len_ranges.end() ||
            std::none_of(lens->second.cbegin(), lens->second.cend(),
                         [range](const RangeInfo& info) { return info.range == range; })) {
            return false;
        }
    }
    request_len_and_meas_range(len_type, range, true);
    return true;
}

void IRNetDevice::request_len_and_meas_range(int len_type, int range, bool by_hand)
{
    if (m_stream_gate == nullptr) {
        take_len_and_meas_range(len_type, range, false, by_hand);  // no stream to ask
        return;
    }
    void* stream = m_stream;
    std::shared_ptr<StreamGate> gate = m_stream_gate;
    m_requests->post([gate, stream, len_type, range, by_hand] {
        const bool ok =
            wirereel_set_len_and_meas_range(stream, static_cast<LenType>(len_type), static_cast<MeasRange>(range));
        // Dropped by Qt when this source is gone before the answer is taken.
        gate->call([=](IRNetDevice* self) {
            QMetaObject::invokeMethod(self, [self, len_type, range, ok, by_hand] {
                self->take_len_and_meas_range(len_type, range, ok, by_hand);
            }, Qt::QueuedConnection);
        });
    });
}

void IRNetDevice::take_len_and_meas_range(int len_type, int range, bool ok, bool by_hand)
{
    if (!ok) {
        qCWarning(lc_source) << "the camera did not take lens" << len_type << "range" << range;
    } else if (by_hand) {
        QMutexLocker lock(&m_range_mutex);
        m_n_len_type = len_type;
        m_n_meas_range = m_n_meas_range_next = range;
        m_n_range_count = 0;
        m_b_range_set = true;
        m_n_range_wait = 0;
    } else {
        qCInfo(lc_source) << "measuring range switched to" << range;
    }
    if (by_hand && ok) {
        temperatures_changed();
    }
    if (m_p_wnd_ir_show == nullptr) {
        return;
    }
    if (by_hand) {
        emit m_p_wnd_ir_show->sig_lens_switched(ok);
    } else {
        emit m_p_wnd_ir_show->sig_end_check_temp_range();
    }
}

bool IRNetDevice::check_temp_range(float frame_max)
{
    QMutexLocker lock(&m_range_mutex);
    const auto lens = m_len_ranges.find(m_n_len_type);
    if (!m_b_auto_temp_range || lens == m_len_ranges.end()) {
        return false;
    }
    int choice = choose_range(lens->second, frame_max);
    if (choice < 0) {
        choice = m_n_meas_range;
    }
    if (choice != m_n_meas_range_next) {
        m_n_meas_range_next = choice;
        m_n_range_count = 0;
        return false;
    }
    ++m_n_range_count;
    if (m_n_meas_range_next == m_n_meas_range || m_n_range_count <= kRangeConfirmFrames) {
        return false;
    }
    if (m_p_wnd_ir_show != nullptr) {
        emit m_p_wnd_ir_show->sig_start_check_temp_range(m_n_meas_range_next);
    }
    // Taken at once, so that the next frames do not ask again; the view
    // hears when the camera answered.
    m_n_meas_range = m_n_meas_range_next;
    m_b_range_set = true;
    m_n_range_wait = 0;
    if (m_stream != nullptr) {
        request_len_and_meas_range(m_n_len_type, m_n_meas_range, false);
    }
    return true;
}

void IRNetDevice::load_lens_ranges()
{
    QMutexLocker lock(&m_range_mutex);
    m_len_ranges.clear();
    void* frame = get_ir_data();
    tagLenInfo current{};
    if (thermframe_get_cur_len_range_info(frame, &current)) {
        m_n_len_type = current.len_type;
        m_n_meas_range = current.ranges[0].meas_range;
    }
    m_n_meas_range_next = m_n_meas_range;
    m_n_range_count = 0;
    unsigned char count = 0;
    if (!thermframe_get_supported_lens_info(frame, nullptr, &count) || count == 0) {
        return;
    }
    // The records come in the frame's unit: the unit is read on both sides,
    // and the records again when a switch came between.
    std::vector<tagLenInfo> lenses(count);
    TemperatureUnit unit = TEMP_UNIT_CELSIUS;
    bool steady = false;
    for (int attempt = 0; attempt < 3 && !steady; ++attempt) {
        TemperatureUnit after = TEMP_UNIT_CELSIUS;
        if (!thermframe_get_temperature_unit(frame, unit) ||
            !thermframe_get_supported_lens_info(frame, lenses.data(), &count) ||
            !thermframe_get_temperature_unit(frame, after)) {
            return;
        }
        steady = unit == after;
    }
    if (!steady) {
        qCWarning(lc_source) << "lens ranges not read: the unit kept switching";
        return;
    }
    for (unsigned i = 0; i < count && i < lenses.size(); ++i) {
        const std::vector<RangeInfo> more = ranges_in_celsius(lenses[i], unit);
        std::vector<RangeInfo>& ranges = m_len_ranges[lenses[i].len_type];
        ranges.insert(ranges.end(), more.begin(), more.end());
    }
}

void IRNetDevice::update_frame_rate()
{
    check_frames_stalled();
    if (++m_tick_count % 2 == 0) {
        m_frame_rate.store(m_frame_count.exchange(0));
    }
}

bool IRNetDevice::is_wait_cold() const
{
    // An uncooled detector is ready once it streams; the sensor it would
    // report its cooling on carries a temperature instead.
    if (!m_b_cooled.load()) {
        return false;
    }
    void* frame = get_ir_data();
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    if (frame == nullptr ||
        !thermframe_get_sensor_temp(frame, &a, &b, &c, nullptr, nullptr, nullptr, nullptr, nullptr)) {
        return true;
    }
    return c != 1.0f;
}

bool IRNetDevice::add_source_property(QJsonObject& json)
{
    const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    json.insert(QStringLiteral("strSettingStartTime"), m_opened_at.toString(format));
    json.insert(QStringLiteral("strSettingEndTime"), QDateTime::currentDateTime().toString(format));
    // Two cameras of one serial number read apart by their addresses, as in
    // the trend list.
    const int id = m_n_trend_id.load();
    const QString device = json.value(QStringLiteral("strSettingMac")).toString();
    if (id != 0 && !device.isEmpty() && ManagerChartTrend::instance()->get_ir_name(id) != get_ir_name()) {
        json.insert(QStringLiteral("strSettingMac"), QStringLiteral("%1 (%2)").arg(device, m_ip));
    }
    return true;
}

void IRNetDevice::send_request(const char* name, bool (*request)(void*))
{
    void* stream = m_stream;
    m_requests->post([name, request, stream] {
        const bool ok = request(stream);
        qCInfo(lc_source) << name << ok;
    });
}

void IRNetDevice::request_len_pos()
{
    if (m_stream_gate == nullptr || !supports_len_pos() || m_len_pos_asked.exchange(true)) {
        return;
    }
    void* stream = m_stream;
    std::shared_ptr<StreamGate> gate = m_stream_gate;
    m_requests->post([gate, stream] {
        uint16_t position = 0;
        const bool known = wirereel_get_len_pos(stream, position);
        gate->call([known, position](IRNetDevice* self) {
            self->m_len_pos_asked.store(false);
            if (!known) {
                return;
            }
            // Dropped by Qt when this source is gone before the answer is taken.
            QMetaObject::invokeMethod(self, [self, position] {
                self->m_len_pos = position;
                if (self->m_p_wnd_ir_show != nullptr) {
                    emit self->m_p_wnd_ir_show->sig_update_len_pos(position);
                }
            }, Qt::QueuedConnection);
        });
    });
}

bool IRNetDevice::temperature_correct()
{
    send_request("temperature_correct", wirereel_temperature_correct);
    return m_stream != nullptr;
}

bool IRNetDevice::supports_len_pos() const
{
    bool supported = false;
    return wirereel_is_support_len_pos(m_stream, supported) && supported;
}

int IRNetDevice::len_adjust_method() const
{
    LenAdjustMethod method{};
    return wirereel_get_len_adjust_method(m_stream, method) ? static_cast<int>(method) : 0;
}

int IRNetDevice::get_len_pos()
{
    // The last position known; the camera's answer to a new question
    // follows through the view.
    request_len_pos();
    return m_len_pos;
}

bool IRNetDevice::set_len_pos(uint16_t position)
{
    void* stream = m_stream;
    m_requests->post([stream, position] { qCInfo(lc_source) << "set_len_pos" << wirereel_set_len_pos(stream, position); });
    return m_stream != nullptr;
}

bool IRNetDevice::motor_forward()
{
    send_request("motor_forward", wirereel_motor_forward);
    if (supports_len_pos()) {
        m_timer_len_pos->start();
    }
    return m_stream != nullptr;
}

bool IRNetDevice::motor_reverse()
{
    send_request("motor_reverse", wirereel_motor_reverse);
    if (supports_len_pos()) {
        m_timer_len_pos->start();
    }
    return m_stream != nullptr;
}

bool IRNetDevice::motor_stop()
{
    send_request("motor_stop", wirereel_motor_stop);
    if (supports_len_pos()) {
        m_timer_len_pos->stop();
    }
    return m_stream != nullptr;
}

bool IRNetDevice::zoom_motor_forward()
{
    send_request("zoom_motor_forward", wirereel_zoom_motor_forward);
    return m_stream != nullptr;
}

bool IRNetDevice::zoom_motor_reverse()
{
    send_request("zoom_motor_reverse", wirereel_zoom_motor_backword);
    return m_stream != nullptr;
}

bool IRNetDevice::zoom_motor_stop()
{
    send_request("zoom_motor_stop", wirereel_zoom_motor_stop);
    return m_stream != nullptr;
}

void IRNetDevice::slot_update_len_pos()
{
    request_len_pos();
}

bool IRNetDevice::save_as_image_to_file(const QString& path)
{
    const QString file = local_path_from_qml(path);
    const QString extension = file.mid(file.lastIndexOf(QLatin1Char('.')) + 1);
    if (extension.compare(QLatin1String("png"), Qt::CaseInsensitive) == 0) {
        return wirereel_save_png_file_w(m_stream, file.toStdWString(), true, true);
    }
    return wirereel_save_jpg_file_w(m_stream, file.toStdWString(), true, true);
}

bool IRNetDevice::save_as_sgcc_image_to_file(const QString& path)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    return markpen_save_sgcc_file_w(get_ir_paint(), path.toStdWString(), stamp.toStdString(), std::string());
}

void* IRNetDevice::prepare_as_image_to_file(const QString& path)
{
    const bool png = path.mid(path.lastIndexOf(QLatin1Char('.')) + 1).compare(QLatin1String("png"), Qt::CaseInsensitive) == 0;
    void* prepared = nullptr;
    return wirereel_prepare_picture_file(m_stream, png, true, true, prepared) ? prepared : nullptr;
}

void* IRNetDevice::prepare_as_sgcc_image_to_file(const QString&)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    void* prepared = nullptr;
    return markpen_prepare_sgcc_file(get_ir_paint(), stamp.toStdString(), std::string(), prepared) ? prepared
                                                                                                   : nullptr;
}

bool IRNetDevice::stop_frames()
{
    if (m_thread_show == nullptr || m_thread_show->isFinished()) {
        return true;
    }
    m_thread_show->request_stop();
    return false;
}

bool IRNetDevice::close_device()
{
    stop_timer();
    wirereel_disconnect(m_stream);
    m_connected.store(false);
    return true;
}

void IRNetDevice::slot_update_ctrl_with_frame()
{
    update_waiting_for_frames();
    repaint_owner();
    if (m_p_wnd_palette == nullptr) {
        return;
    }
    // The first frame sets up the whole bar; later ones only its range. A
    // document without temperatures shows none on the bar, and the next
    // frame counts as a first one.
    if (!has_temperatures()) {
        m_first_frame = true;
        refresh_palette_bar();
    } else if (m_first_frame) {
        m_first_frame = false;
        refresh_palette_bar();
    } else {
        refresh_palette_levels();
    }
}

void IRNetDevice::cb_disconnected(void* user)
{
    auto* gate = static_cast<StreamGate*>(user);
    void* stream = nullptr;
    if (gate == nullptr || !gate->call([&stream](IRNetDevice* self) { stream = self->take_link_loss(); }) ||
        stream == nullptr) {
        return;
    }
    // Outside the gate: ending the link may wait on the network, and a
    // closing window waits for the gate. The callback thread runs until
    // uninit, so the stream is still there.
    wirereel_disconnect(stream);
    gate->call([](IRNetDevice* self) { self->on_link_lost(); });
}

void* IRNetDevice::take_link_loss()
{
    qCInfo(lc_source) << "IRNetDevice::on_cb_disconnected" << m_connected.load();
    if (m_closing.load() || !m_connected.exchange(false)) {
        return nullptr;
    }
    return m_stream;
}

void IRNetDevice::on_link_lost()
{
    // Nothing of the camera's last frame shows while it is away.
    forget_frame();
    emit sig_update_ctrl_with_frame();
    if (m_p_wnd_ir_show != nullptr) {
        m_p_wnd_ir_show->start_reconnect(m_stream, m_ip, m_sn, m_discover_mac);
    }
}

QString IRNetDevice::record_settings_key() const
{
    return DataConfig::camera_of(m_ip, m_sn);
}

bool IRNetDevice::start_capture()
{
    if (!m_record_room_folder.isEmpty()) {
        return false;
    }
    // Nothing to record from a camera that sends no frame (or is away, or
    // still cools its detector).
    if (!m_connected.load() || is_waiting_for_frames()) {
        emit sig_capture_status(ThreadRecorder::no_frames_to_start_text(), -1);
        return false;
    }
    const QString path = DataConfig::instance()->get_record_path(record_settings_key());
    if (path.isEmpty()) {
        emit sig_capture_status(tr("Please select a video storage path!"), -1);
        return false;
    }
    // The file system that really holds the folder (a mount point need not
    // be a drive letter); one whose free space is not known, or not told in
    // time, is refused too.
    m_record_room_folder = path;
    // In the mode that deletes the oldest recordings to keep the drive's
    // minimum free, a run on a short drive starts once they made room, and
    // is refused only when nothing older is left to delete.
    m_room_made = DataConfig::instance()->get_record_stop_mode(record_settings_key());
    ask_record_room(path);
    return true;
}

void IRNetDevice::make_record_room(const QString& path)
{
    // They go on the clean-up's own thread, for as long as that takes
    // within its bound; the free space is asked again once they went, so
    // the answer tells the drive as it is then.
    m_room_made = true;
    const quint64 request = ++m_room_requests;
    m_making_room = request;
    m_delete_irv->want_room_for(request);
    emit sig_make_room(path, request);
    // A drive that never ends a deletion is refused as one whose free space
    // is unknown.
    QTimer::singleShot(ThreadDeleteIRV::kMakeRoomMs + kFreeSpaceAnswerMs, this, [this, request, path] {
        if (m_making_room == request) {
            m_making_room = 0;
            m_delete_irv->want_room_for(0);
            record_room_answered(RecordRoom{path, -1});
        }
    });
}

void IRNetDevice::room_made(quint64 request)
{
    if (request != m_making_room) {
        return;
    }
    m_making_room = 0;
    ask_record_room(m_record_room_folder);
}

void IRNetDevice::ask_record_room(const QString& path)
{
    m_record_room.ask([path] { return RecordRoom{path, free_bytes_for(path)}; }, kFreeSpaceAnswerMs,
                      RecordRoom{path, -1});
}

void IRNetDevice::record_room_answered(const RecordRoom& room)
{
    if (room.folder != m_record_room_folder) {
        return;
    }
    if (!m_room_made && record_space_short(room.free)) {
        make_record_room(room.folder);
        return;
    }
    m_record_room_folder.clear();
    const QString refusal = record_space_refusal(room.folder, room.free);
    if (!refusal.isEmpty()) {
        emit sig_capture_status(refusal, -1);
    } else if (!m_connected.load() || is_waiting_for_frames() || m_stream == nullptr) {
        emit sig_capture_status(ThreadRecorder::no_frames_to_start_text(), -1);
    } else {
        create_record_thread(DataConfig::instance()->get_record_frequency(record_settings_key()) == 0);
        emit sig_capture_started(true);
        return;
    }
    emit sig_capture_started(false);
}

void IRNetDevice::stop_capture()
{
    // A start still waiting for its disk does not begin.
    if (!m_record_room_folder.isEmpty()) {
        m_record_room_folder.clear();
        // Nor are more recordings deleted for it.
        m_making_room = 0;
        m_delete_irv->want_room_for(0);
        emit sig_capture_started(false);
    }
    destroy_record_thread();
}

void IRNetDevice::slot_stop_capture()
{
    stop_capture();
}

bool IRNetDevice::is_saving() const
{
    return std::any_of(m_recorders_finishing.begin(), m_recorders_finishing.end(),
                       [](const std::shared_future<void>& finished) {
                           return finished.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
                       });
}

bool IRNetDevice::is_recording() const
{
    QMutexLocker lock(&m_record_mutex);
    return m_thread_capture != nullptr || m_thread_real_capture != nullptr;
}

void IRNetDevice::create_record_thread(bool real)
{
    qCInfo(lc_source) << "Create record thread." << m_thread_capture << real;
    QMutexLocker lock(&m_record_mutex);
    if (m_thread_capture != nullptr || m_thread_real_capture != nullptr) {
        return;
    }
    m_real_capture = real;
    ThreadRecorder* recorder = nullptr;
    if (real) {
        recorder = m_thread_real_capture = new ThreadRealCapture(this);
    } else {
        recorder = m_thread_capture = new ThreadCapture(this);
    }
    // A run stopped just before may still close its file from the same
    // document: this one opens after it.
    if (!m_recorders_finishing.empty()) {
        recorder->run_after(m_recorders_finishing.back());
    }
    recorder->start();
}

void IRNetDevice::destroy_record_thread()
{
    qCInfo(lc_source) << "Destory record thread." << m_thread_capture;
    ThreadRecorder* recorder = nullptr;
    {
        // Taken out under the mutex, joined outside it: the frame thread
        // keeps running while the recorder finishes its file.
        QMutexLocker lock(&m_record_mutex);
        recorder = m_thread_real_capture != nullptr ? static_cast<ThreadRecorder*>(m_thread_real_capture)
                                                    : static_cast<ThreadRecorder*>(m_thread_capture);
        m_thread_real_capture = nullptr;
        m_thread_capture = nullptr;
    }
    if (recorder == nullptr) {
        return;
    }
    // The file is closed whole off this thread, however long the disk
    // takes; the recorder tells how it ended while the camera is there, and
    // the program waits for it at exit.
    recorder->request_stop();
    // Those closed since are forgotten.
    m_recorders_finishing.erase(std::remove_if(m_recorders_finishing.begin(), m_recorders_finishing.end(),
                                               [](const std::shared_future<void>& closed) {
                                                   return closed.wait_for(std::chrono::seconds(0)) ==
                                                          std::future_status::ready;
                                               }),
                                m_recorders_finishing.end());
    auto finished = std::make_shared<std::promise<void>>();
    m_recorders_finishing.push_back(finished->get_future().share());
    device_teardowns::hand_over_file([recorder, finished, gate = m_recorder_gate] {
        recorder->wait();
        const bool whole = recorder->ended_whole();
        const QString file = recorder->last_file();
        const int seconds = int(recorder->held_seconds());
        delete recorder;
        finished->set_value();
        gate->call([&](IRNetDevice* device) { emit device->sig_recording_closed(whole, file, seconds); });
    });
}
