// The worker of a clip job: walks the chosen frames of the recordings,
// has the recording source show each one and writes every interval-th into
// the clip. The source and its frame document are used on the source's
// thread, reached by blocking queued calls that show and capture a frame;
// the clip's files are made, written, synced, moved and removed here, so
// that the source's thread never waits on the disk. The worker paces,
// retries a failed write a bounded number of times and stops on request.
#pragma once

#include "views/clip_output.h"
#include "views/clip_plan.h"

#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <functional>
#include <memory>

class IRPlayer;

class ThreadClipVideo : public QThread {
    Q_OBJECT

public:
    static constexpr int kRetryMs = 100;
    static constexpr int kWriteAttempts = 20;
    static constexpr int kFramePauseMs = 10;

    // Made on the source's thread, where this object serves the worker's
    // calls; it is deleted there only once the worker ended.
    ThreadClipVideo(const ClipJob& job, IRPlayer* player, std::unique_ptr<ClipOutput> output);
    ~ThreadClipVideo() override;

    void request_quit();
    bool quitting() const { return m_quit.load(); }
    // True once the final save began: a quit asked for after it no longer
    // stops the job, which finishes and reports how its save went.
    bool saving() const { return m_saving.load(); }
    // Frames handled so far, sampled or not.
    int64_t frames_done() const { return m_done.load(); }
    // Pause after each frame, so that the view keeps up with the frames.
    void set_frame_pause_ms(int ms) { m_pause_ms = ms; }
    // Asks the worker to quit and joins it; called on the source's thread,
    // where it serves the worker's last call meanwhile.
    void stop_and_join();

signals:
    // Once the job ends without being told to quit before its final save;
    // a failure's reason in the system's words (empty: none known).
    void sig_finished(bool ok, const QString& reason);

protected:
    void run() override;

private:
    bool write_clip();
    // Runs `work` on the source's thread and waits for it; false when the
    // source is gone or the work failed.
    bool on_player_thread(const std::function<bool()>& work);
    // Waits `ms` unless told to quit first; false once quitting.
    bool pause(int ms);

    ClipJob m_job;
    QPointer<IRPlayer> m_player;
    std::unique_ptr<ClipOutput> m_output;
    int m_pause_ms = kFramePauseMs;
    std::atomic<bool> m_quit{false};
    std::atomic<bool> m_saving{false};
    std::atomic<int64_t> m_done{0};
    QMutex m_mutex;
    QWaitCondition m_wake;
};
