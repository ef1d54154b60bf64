// The progress of a clip job: takes the job from the clip editor, runs its
// worker and paints how far it got. One job at a time: a new job stops the
// old one first, and the item stops its job before it goes.
#pragma once

#include "shell/off_thread_question.h"
#include "views/clip_plan.h"

#include <QBasicTimer>
#include <QPointer>
#include <QQuickPaintedItem>

#include <memory>

class ClipOutput;
class IRPlayer;
class ThreadClipVideo;

class WndVideoEditProgress : public QQuickPaintedItem {
    Q_OBJECT

public:
    static constexpr int kRepaintMs = 40;

    explicit WndVideoEditProgress(QQuickItem* parent = nullptr);
    ~WndVideoEditProgress() override;

    void paint(QPainter* painter) override;

    // Starts cutting the editor's clip into `path` (a path or a file: URL)
    // once the disk told that the clip replaces none of its recordings and
    // fits (asked off this thread); false when the clip is refused at once.
    // A refusal told later comes with sig_record_refused.
    Q_INVOKABLE bool set_video_clip_info(QObject* editor, const QString& path);
    // Why the last job was refused, for the user; empty when it was not
    // refused or there is nothing to tell.
    Q_INVOKABLE QString get_refusal() const { return m_str_refusal; }
    // Why the last job failed, worded for the user ("place: reason"); empty
    // when it did not fail or no reason is known.
    Q_INVOKABLE QString get_failure() const { return m_str_failure; }
    // Asks the running job to stop, without waiting for it; its parts are
    // removed. A job still waiting for the disk's answer stops at once. sig_record_stopped tells how far it got once it ended. Once
    // its final save began the job finishes instead, with sig_record_ok or
    // sig_record_err.
    Q_INVOKABLE void cancel_clip();

    const ClipJob& job() const { return m_job; }
    int64_t frames_done() const;
    bool is_running() const;
    // The disk is being asked whether the job may start.
    bool is_checking() const { return m_b_checking; }
    // The running job's final save began.
    bool is_saving() const;
    // Pause of the worker after each frame (tests run without it).
    void set_frame_pause_ms(int ms) { m_n_pause_ms = ms; }

signals:
    void sig_record_err();
    void sig_record_ok();
    // A job stopped by the user after `done` of its `total` frames.
    void sig_record_stopped(qint64 done, qint64 total);
    // The job was refused once the disk answered (get_refusal tells why).
    void sig_record_refused();

protected:
    void timerEvent(QTimerEvent* event) override;
    // The writer of a job's files.
    virtual std::unique_ptr<ClipOutput> make_output(IRPlayer* player, const ClipJob& job);

private:
    // What the disk tells about a job's files.
    struct DiskCheck {
        int job = 0;
        bool answered = false;
        QString clash;      // a recording the clip would replace
        qint64 needed = 0;  // bytes an .irv clip takes
        qint64 free = -1;
    };
    static DiskCheck check_disk(const ClipJob& job, int job_number);
    void disk_checked(const DiskCheck& check);
    void start_job();
    // Frames the stopped job had handled.
    int64_t stop_thread();
    void on_finished(bool ok, const QString& reason);
    // The player back where it stood when the job began.
    void resume_player();
    // The worker of job `job` ended.
    void on_thread_ended(int job);

    QBasicTimer m_timer;
    ClipJob m_job;
    QString m_str_refusal;
    QString m_str_failure;
    QString m_str_target;          // the file the user chose
    ThreadClipVideo* m_p_thread = nullptr;
    QPointer<IRPlayer> m_player;
    // Where the player stood when the job began: the job moves it frame by
    // frame, and it goes back there once the job ended however it ended.
    QString m_resume_path;
    int m_resume_frame = -1;
    OffThreadQuestion<DiskCheck> m_disk;
    bool m_b_checking = false;     // the job waits for the disk's answer
    int m_n_job = 0;               // counts the jobs asked for
    bool m_b_cancelled = false;   // the running job was asked to stop
    int m_n_pause_ms;
};
