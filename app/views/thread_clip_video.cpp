/*
 * Runs a clip job on its own thread. run calls write_clip, which opens each recording and seeks
 * each frame on the player's thread, captures every interval-th frame there, and writes it from
 * the worker. A failed write is retried up to kWriteAttempts times, kRetryMs apart. Player work
 * goes through on_player_thread as blocking queued calls to this object, which lives on the
 * player's thread, so stop_and_join must keep serving those calls while it waits. m_quit, m_saving
 * and m_done are shared with the owning thread, and m_mutex decides whether the quit or the final
 * save comes first.
 */
#include "views/thread_clip_video.h"

#include "sources/ir_player.h"
#include "views/wnd_ir_show.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lc_video_edit)

ThreadClipVideo::ThreadClipVideo(const ClipJob& job, IRPlayer* player, std::unique_ptr<ClipOutput> output)
    : m_job(job), m_player(player), m_output(std::move(output))
{
}

ThreadClipVideo::~ThreadClipVideo() { stop_and_join(); }

void ThreadClipVideo::request_quit()
{
    // The flag is set under the mutex that pause waits on, so a pause between its check and its
    // wait cannot miss this wake.
    QMutexLocker lock(&m_mutex);
    m_quit.store(true);
    m_wake.wakeAll();
}

void ThreadClipVideo::stop_and_join()
{
    request_quit();
    // The worker may be waiting for a call it posted to this thread.
    while (!wait(QDeadlineTimer(20))) {
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
}

bool ThreadClipVideo::pause(int ms)
{
    QDeadlineTimer deadline(ms);
    QMutexLocker lock(&m_mutex);
    // This loops because the wait may return before the deadline; pause(100) returns true after
    // about 100 ms unless a quit arrives first.
    while (!m_quit.load() && !deadline.hasExpired()) {
        m_wake.wait(&m_mutex, deadline);
    }
    return !m_quit.load();
}

bool ThreadClipVideo::on_player_thread(const std::function<bool()>& work)
{
    bool result = false;
    // The QPointer is read on the player's thread, so a deleted player yields false instead of a
    // call on a dead object.
    const bool called = QMetaObject::invokeMethod(
        this, [&] { result = m_player != nullptr && work(); }, Qt::BlockingQueuedConnection);
    return called && result;
}

bool ThreadClipVideo::write_clip()
{
    if (!on_player_thread([this] { return m_output->read_picture(); }) || !m_output->begin()) {
        qCWarning(lc_video_edit) << "clip encoder not started";
        return false;
    }
    // An interval of 0 or less becomes 1, meaning every frame is written.
    const int interval = std::clamp(m_job.interval, 1, clip_plan::kMaxInterval);
    int64_t handled = 0;
    for (int v = m_job.start.video; v <= m_job.end.video && !m_quit.load(); ++v) {
        const QString path = m_job.recordings.value(v).path;
        const bool opened = on_player_thread([&] {
            if (!m_player->open_file(path)) {
                return false;
            }
            if (m_player->owner_view() != nullptr) {
                emit m_player->owner_view()->sig_change_player_file(path);
            }
            return true;
        });
        int first = 0;
        int last = -1;
        if (!opened || !clip_plan::frame_range(m_job.recordings, m_job.start, m_job.end, v, first, last)) {
            qCWarning(lc_video_edit) << "recording skipped in the clip:" << path;
            continue;
        }
        for (int f = first; f <= last && !m_quit.load(); ++f) {
            m_done.store(handled);
            // handled runs across recordings, so with interval 3 the frames handled as 0, 3 and 6
            // are written even when they lie in different files.
            const bool sampled = handled % interval == 0;
            for (int attempt = 1;; ++attempt) {
                if (sampled && m_output->open_part_if_needed() != ClipOutput::kWritten) {
                    return false;
                }
                bool captured = false;
                const bool shown = on_player_thread([&] {
                    m_player->seek_frame(static_cast<uint32_t>(f));
                    emit m_player->sig_update_ctrl_with_frame(f);
                    captured = sampled && m_output->capture_frame(static_cast<uint32_t>(f));
                    return true;
                });
                if (!shown) {
                    return false;
                }
                ClipOutput::Result result = ClipOutput::kWritten;
                if (sampled) {
                    // A failed capture counts as a failed write and goes through the same retry
                    // path.
                    result = captured ? m_output->write_frame(static_cast<uint32_t>(f)) : ClipOutput::kWriteFailed;
                }
                if (result == ClipOutput::kPartFailed) {
                    return false;
                }
                if (result == ClipOutput::kWritten) {
                    break;
                }
                if (attempt >= kWriteAttempts) {
                    qCWarning(lc_video_edit) << "clip frame" << f << "of" << path << "not written after" << attempt
                                             << "attempts";
                    return false;
                }
                if (!pause(kRetryMs)) {
                    return false;
                }
            }
            ++handled;
            m_done.store(handled);
            if (m_pause_ms > 0) {
                pause(m_pause_ms);
            }
        }
    }
    {
        // Either the quit comes first and nothing is saved, or the save
        // begins and the quit no longer counts.
        QMutexLocker lock(&m_mutex);
        // This check and the save flag share request_quit's mutex: a quit that lands after this
        // point no longer stops the job.
        if (m_quit.load()) {
            return false;
        }
        m_saving.store(true);
    }
    // A clip without a single frame is no clip.
    return !m_output->targets().isEmpty() && m_output->commit();
}

void ThreadClipVideo::run()
{
    const bool ok = write_clip();
    // Here stopped means the final save never began.
    const bool stopped = !m_saving.load();
    if (!ok) {
        // A job that failed or was stopped leaves no part behind.
        m_output->discard();
    }
    // A job ended by a quit before its save emits nothing; a failure without a quit still reports.
    if (stopped && m_quit.load()) {
        return;
    }
    const QString reason = ok ? QString() : m_output->failure();
    if (ok) {
        qCInfo(lc_video_edit) << " ---------------------- mp_video_progress->sig_record_ok();";
    } else {
        qCWarning(lc_video_edit).noquote() << " ---------------------- mp_video_progress->sig_record_err();" << reason;
    }
    emit sig_finished(ok, reason);
}
