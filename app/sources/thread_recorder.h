// What the two live recorders share: the settings of the run, the file
// being written, the free-space rule, the roll-over to a new file, and a
// wake-up that carries the stop request so that no stop is ever missed.
// The recorder reaches its camera only through the camera's recorder gate:
// a recorder stopped as its camera window closes finishes its file on its
// own, off the GUI thread.
#pragma once

#include "sources/record_file.h"
#include "sources/record_settings.h"
#include "sources/target_gate.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <future>
#include <memory>

class IRNetDevice;

class ThreadRecorder : public QThread {
    Q_OBJECT

public:
    explicit ThreadRecorder(IRNetDevice* device);
    ~ThreadRecorder() override;

    // Before start: the run opens its file only once `previous` (a stopped
    // run of the same camera still closing its file) has ended.
    void run_after(std::shared_future<void> previous) { m_previous = std::move(previous); }
    // From the frame thread: one more frame is there.
    void notify_frame();
    // Asks the run to end at its next step without waiting for it.
    void request_stop();
    // Ends the run at its next step and joins the thread.
    void stop();

    // Once the run ended: whether its last file was kept whole, and that
    // file (empty: none kept).
    bool ended_whole() const { return m_ended_whole; }
    const QString& last_file() const { return m_last_file; }
    // Seconds of pictures last_file() holds (after a roll-over, that file's
    // share of the run).
    int64_t held_seconds() const { return m_last_file_ms / 1000; }

    // Status texts of the recorder (the view shows -1 in a message box).
    static QString low_space_text();
    // The camera sent no frame: the run keeps no file.
    static QString no_frames_text();
    // The camera sends no frame: a run cannot start.
    static QString no_frames_to_start_text();
    // Stopped before a picture was recorded: no file was made.
    static QString nothing_recorded_text();
    // The file could not be closed whole, and why (may be empty).
    static QString not_closed_text(const QString& file, const QString& reason);
    // Frames could not be written: the run ended; the file holds `seconds`
    // of pictures; why (may be empty).
    static QString write_failed_text(const QString& file, int64_t seconds, const QString& reason);

protected:
    // Reads the settings and opens the first file; false (status 2 sent)
    // when the run cannot record.
    bool open_run(double fps);
    // The free-space rule: false when the run has to end.
    bool check_free_space();
    // Rolls over to a new file before a frame would take the current one
    // past the size limit; false (status 3 sent) when the new file cannot be
    // started.
    bool switch_if_full();
    // Rolls over to a new file, begun anew, when the camera's picture
    // changed what the file's header states (size; camera, lens and range,
    // calibration). False as above.
    bool switch_if_picture_changed();
    // Closes the file and opens the next; begin_anew starts the run's
    // writer again at the picture's size and m_fps. False as above.
    bool roll_over(bool begin_anew);
    enum class Frame { Recorded, Skipped, Failed };
    // Records the camera's picture, which covers covered_ms of the run; a
    // picture changed in size rolls over first. Failed: the run must end (a
    // write failed; told when it finishes).
    Frame record_frame(int64_t covered_ms);
    // Milliseconds of pictures the run and the open file hold.
    int64_t run_held_ms() const { return m_run_held_ms; }
    int64_t file_held_ms() const { return m_file_held_ms; }
    // An AVI file's rate is set from its own frames as it closes (per-frame
    // runs; a timed run's rate is its frequency).
    void set_rate_from_frames(bool on) { m_rate_from_frames = on; }
    // Emits the time, once a second of pictures; a file gone from its
    // folder (the drive removed) ends the run: false then.
    bool tell_time();
    // Waits for the next frame; false once stopped.
    bool wait_frame();
    // Waits ms milliseconds unless stopped first; false once stopped.
    virtual bool wait_ms(int ms);
    // Milliseconds since the run opened, on a monotonic clock.
    virtual int64_t elapsed_ms();
    bool stopped() const { return m_stop.load(); }
    // Closes the file and the encoder and tells the camera the run ended.
    void finish();
    void emit_time(int64_t seconds);
    // Runs fn(camera) while the camera is there; false once it went.
    template <typename Fn>
    bool with_device(Fn&& fn)
    {
        return m_device->call(std::forward<Fn>(fn));
    }

    std::shared_ptr<TargetGate<IRNetDevice>> m_device;
    // The camera's name and the key of its window's recording settings,
    // read as the recorder is made.
    QString m_name;
    QString m_settings_key;
    RecordSettings m_settings;
    RecordFile m_file;
    QString m_file_name;
    double m_fps = 1;
    // A frame larger than the size limit is logged once a run.
    bool m_logged_large_frame = false;

private:
    QMutex m_mutex;
    QWaitCondition m_cond;
    bool m_pending = false;
    std::atomic<bool> m_stop{false};
    std::shared_future<void> m_previous;
    bool m_ended_whole = true;
    // open_run was asked (and failed: told already) or made the first file.
    bool m_open_asked = false;
    bool m_opened = false;
    QString m_last_file;
    // The last file of the run closed with frames at a roll-over, and what
    // it holds.
    QString m_kept_earlier;
    int64_t m_kept_earlier_ms = 0;
    // What the file close_file() closed last holds, and last_file().
    int64_t m_closed_file_ms = 0;
    int64_t m_last_file_ms = 0;
    // Closes the open file (an AVI's rate set first); what stop_record says.
    bool close_file();
    int64_t m_run_held_ms = 0;
    int64_t m_file_held_ms = 0;
    // Frames of the open file that held time since the frame before them.
    int64_t m_file_spans = 0;
    int64_t m_last_told = -1;
    bool m_rate_from_frames = false;
    // Why frames could not be written (empty: they all were), and how much
    // the failed file holds.
    QString m_write_failure;
    QString m_failed_file;
    int64_t m_failed_file_ms = 0;
    QElapsedTimer m_clock;
};
