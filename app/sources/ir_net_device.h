// The source of a live network camera: the camera stream (wirereel) that
// ModelIRInfo connected, a frame thread that pulls every announced frame
// into the frame document and runs the per-frame work (repaint, alarms,
// automatic measuring range), and the camera's controls. When the link
// drops the owner view starts the reconnection, which reopens the same
// stream. The trend charts know the camera by the id of its stream handle.
#pragma once

#include "shell/off_thread_question.h"
#include "sources/ir_base.h"
#include "sources/rate_meter.h"
#include "sources/target_gate.h"

#include <QDateTime>
#include <QMutex>
#include <QString>

#include <atomic>
#include <future>
#include <map>
#include <memory>
#include <vector>

class QTimer;
class ThreadCapture;
class ThreadDeviceRequests;
class ThreadDeleteIRV;
class ThreadNetDeviceShow;
class ThreadRealCapture;

class IRNetDevice : public IRBase {
    Q_OBJECT

public:
    // A measuring range of a lens: its id and temperature span.
    struct RangeInfo {
        int range = 0;
        int16_t min_temp = 0;
        int16_t max_temp = 0;
    };

    explicit IRNetDevice(WndIRShow* owner);
    ~IRNetDevice() override;

    void* get_ir_handle() const override { return m_stream; }
    void* get_ir_data() const override;
    void* get_ir_paint() const override;
    // stream_id: the id of a connected stream in camera_streams(), which
    // this source takes and owns from then on.
    bool open_net_device(const QString& sn, const QString& ip, const QString& discover_mac, int stream_id) override;
    // The same with the stream itself (the reconnection hands it back).
    bool open_stream(const QString& sn, const QString& ip, const QString& discover_mac, void* stream);
    bool save_as_image_to_file(const QString& path) override;
    bool is_saving() const override;
    bool save_as_sgcc_image_to_file(const QString& path) override;
    void* prepare_as_image_to_file(const QString& path) override;
    void* prepare_as_sgcc_image_to_file(const QString& path) override;
    bool add_source_property(QJsonObject& json) override;
    // Its analysis objects, alarm conditions and trend samples not copied
    // yet: nothing saves them, so they count as unsaved while there.
    bool has_unsaved_changes() override;
    // At a quit no one can answer they go to one recovery copy.
    bool keep_unsaved_changes() override;
    // The camera's name: its serial number, or its address when it sends
    // none. Its recording settings and file names go by it.
    QString get_file_name() const override { return m_sn.isEmpty() ? m_ip : m_sn; }
    QString get_ir_name() const override { return get_file_name(); }
    QString get_ir_detail() const override { return m_ip; }
    // The key of this camera window's recording settings (DataConfig).
    QString record_settings_key() const;
    bool is_connected() const override { return m_connected.load(); }
    bool temperature_correct() override;
    int get_len_pos() override;
    bool set_len_pos(uint16_t position) override;
    bool motor_forward() override;
    bool motor_reverse() override;
    bool motor_stop() override;
    bool zoom_motor_forward() override;
    bool zoom_motor_reverse() override;
    bool zoom_motor_stop() override;
    void update_frame_rate() override;
    bool is_wait_cold() const override;
    bool is_waiting_for_frames() const override { return m_b_waiting_frames.load(); }
    bool has_picture() const override { return m_connected.load() && !m_b_waiting_frames.load(); }
    bool set_len_and_meas_range(int len_type, int range) override;
    virtual bool close_device();
    bool stop_frames() override;
    // Recording (from the view's record button): refused with a status -1
    // message when no folder is set or its disk is short of space. The disk
    // is asked off this thread: true means asked, and sig_capture_started
    // tells whether the run began; false also while an answer is awaited.
    bool start_capture() override;
    void stop_capture() override;
    bool is_recording() const;
    // Recorders reach this source through it; closed as the source goes.
    std::shared_ptr<TargetGate<IRNetDevice>> recorder_gate() const { return m_recorder_gate; }

    void* stream() const { return m_stream; }
    int trend_id() const { return m_n_trend_id.load(); }
    // How the lens is adjusted (0 none, 1 electric focus, 2 continuous
    // magnification).
    int len_adjust_method() const;
    bool supports_len_pos() const;
    int frame_rate() const { return m_frame_rate.load(); }
    // The camera's rate measured over several seconds of frames; false
    // while it is not (just after a start or a stall).
    bool measured_rate(double* fps) const { return m_rate_meter.rate(fps); }
    int current_range() const;
    // The per-frame work of the frame thread.
    void process_frame();
    // The range rule: the first range whose maximum minus 0.5 is above the
    // frame's maximum, else the last; -1 for an empty list.
    static int choose_range(const std::vector<RangeInfo>& ranges, float frame_max);
    // One frame of the automatic range, the frame's maximum in Celsius as
    // the ranges are: true when it switched.
    bool check_temp_range(float frame_max);
    // The frame's hottest reading in Celsius, whatever unit it shows; false
    // when it has none.
    static bool hottest_celsius(void* frame, float& celsius);
    // A lens record's ranges in Celsius; the record gives its limits in
    // `unit`, whole degrees.
    static std::vector<RangeInfo> ranges_in_celsius(const tagLenInfo& lens, TemperatureUnit unit);
    void set_auto_temp_range(bool on) { m_b_auto_temp_range = on; }
    void set_lens_ranges(int lens_type, int current_range, const std::vector<RangeInfo>& ranges);
    // How long a camera may send no valid frame before its window waits
    // for frames: three of its frame intervals, at least two seconds.
    static qint64 stall_limit_ms(qint64 frame_interval_ms);
    // When the last valid frame arrived (invalid before the first).
    QDateTime last_frame_time() const;
    // The hardware version's major number: the text before the first "."
    // as a decimal integer (0 when it is not one).
    static int major_version(const QString& version);

signals:
    void sig_update_ctrl_with_frame();
    void sig_start_capture();
    void sig_stop_capture();
    // A stopped run's last file is closed, whole or not, after the run's
    // own status (any thread); `file` is empty when none was kept.
    void sig_recording_closed(bool b_whole, const QString& file, int n_seconds);
    void sig_capture_status(const QString& str_text, int n_status);
    // Answers a start_capture that returned true.
    void sig_capture_started(bool b_started);
    void sig_delete_old_video(const QString& path, const QString& current_file);
    // Asks the clean-up worker to make room for a run about to start.
    void sig_make_room(const QString& path, quint64 request);

public slots:
    void slot_stop_capture();

private slots:
    void slot_update_ctrl_with_frame();
    void slot_update_len_pos();

private:
    static void on_received_one_frame(void* user, uint16_t* frame, uint16_t width, uint16_t height);
    static void cb_disconnected(void* user);
    void note_frame();
    // The link dropped: the stream to end, or null when this source closes
    // or already knew.
    void* take_link_loss();
    void on_link_lost();
    void load_lens_ranges();
    // Asks the camera for a lens and range on the request thread; the GUI
    // thread takes them once the camera did (by_hand: the view hears the
    // answer).
    void request_len_and_meas_range(int len_type, int range, bool by_hand);
    void take_len_and_meas_range(int len_type, int range, bool ok, bool by_hand);
    // Sends a request the camera may answer late on the request thread; its
    // result is logged.
    void send_request(const char* name, bool (*request)(void*));
    // Asks the camera for its lens position; the answer reaches the view.
    void request_len_pos();
    // Stops the callbacks of the stream; ending its link and freeing it (and
    // `requests`, joined first) run off this thread.
    void release_stream(ThreadDeviceRequests* requests = nullptr);
    // The free bytes of a recording folder (-1: unknown or no answer in time).
    struct RecordRoom {
        QString folder;
        qint64 free = -1;
    };
    // The run asked for starts or is refused; an answer no longer waited
    // for (the run was stopped meanwhile) is dropped.
    void record_room_answered(const RecordRoom& room);
    // Asks the clean-up to delete the oldest recordings for a run to start.
    void make_record_room(const QString& path);
    // The clean-up ended the deletions asked by `request`.
    void room_made(quint64 request);
    // Asks the free space of the folder a run is to start in.
    void ask_record_room(const QString& path);
    void create_record_thread(bool real);
    // Stops the run; its file is finished off this thread.
    void destroy_record_thread();
    // Takes the stream out of the trend registry and its charts.
    void leave_trends();
    bool has_temperatures() const;
    // Whether the document holds a frame with temperatures; the view is told
    // when that changes (GUI thread).
    void update_waiting_for_frames();
    // A camera that keeps its link but sent no valid frame for too long: the
    // document lets that frame's temperatures go (GUI thread, each tick).
    void check_frames_stalled();
    // Takes the last frame out of the document and out of the alarms.
    void forget_frame();

    using StreamGate = TargetGate<IRNetDevice>;

    void* m_stream = nullptr;
    // The stream's callbacks and request answers reach this source through
    // it; closed when the stream is let go.
    std::shared_ptr<StreamGate> m_stream_gate;
    ThreadNetDeviceShow* m_thread_show = nullptr;
    QTimer* m_timer_len_pos = nullptr;
    ThreadDeviceRequests* m_requests = nullptr;
    // The lens position the camera last reported (GUI thread).
    int m_len_pos = 0;
    // A question for the lens position waits for its answer: the poll asks
    // no second one behind it.
    std::atomic<bool> m_len_pos_asked{false};
    ThreadCapture* m_thread_capture = nullptr;
    // Guards the per-frame recorder: the frame thread never wakes one that
    // is being made or deleted.
    mutable QMutex m_record_mutex;
    ThreadRealCapture* m_thread_real_capture = nullptr;
    bool m_real_capture = false;
    ThreadDeleteIRV* m_delete_irv = nullptr;
    std::shared_ptr<TargetGate<IRNetDevice>> m_recorder_gate;
    // Stopped recorders finishing their files: the stream they record from
    // is let go only after them (GUI thread only).
    std::vector<std::shared_future<void>> m_recorders_finishing;
    // The free space of the folder a run is to start in, and that folder
    // while its answer is awaited (GUI thread only).
    OffThreadQuestion<RecordRoom> m_record_room;
    QString m_record_room_folder;
    // Whether the start has no room to make (the mode that stops on a full
    // drive) or made it; the deletions it waits for (0: none) and the last
    // asked.
    bool m_room_made = false;
    quint64 m_making_room = 0;
    quint64 m_room_requests = 0;
    std::atomic<bool> m_connected{false};
    // No frame has reached the palette bar yet (GUI thread only).
    bool m_first_frame = true;
    // The camera's hardware says its detector is cooled: only such a detector
    // waits before its temperatures can be trusted.
    std::atomic<bool> m_b_cooled{false};
    std::atomic<bool> m_closing{false};
    std::atomic<bool> m_b_waiting_frames{false};
    QString m_sn;
    QString m_ip;
    QDateTime m_opened_at;  // when the camera was opened (a reconnection keeps it)
    QString m_discover_mac;
    // Guards the lens and range fields between the frame thread's automatic
    // switch and a switch by hand; never held across a call to the camera.
    mutable QMutex m_range_mutex;
    std::map<int, std::vector<RangeInfo>> m_len_ranges;
    int m_tick_count = 0;
    std::atomic<int> m_frame_count{0};
    // Steady-clock and wall-clock milliseconds of the last valid frame (0:
    // none yet), the interval before it, and the frame last forgotten.
    std::atomic<qint64> m_last_frame_ms{0};
    std::atomic<qint64> m_last_frame_wall_ms{0};
    std::atomic<qint64> m_frame_interval_ms{0};
    qint64 m_forgotten_frame_ms = 0;
    bool m_stall_logged = false;  // the return of frames is logged once
    std::atomic<int> m_frame_rate{0};
    RateMeter m_rate_meter;
    std::atomic<int> m_n_trend_id{0};
};
