/*
 * Runs one clip save at a time and paints its progress. set_video_clip_info takes the job from a
 * WndVideoEdit, checks its marks and asks m_disk to run check_disk; disk_checked receives that
 * answer, or an unanswered one after kFreeSpaceAnswerMs, and either stores a refusal or calls
 * start_job. start_job notes the player's file and frame, then starts a ThreadClipVideo, whose
 * sig_finished and finished arrive queued, and a repaint timer. The job number m_n_job ties late
 * answers and thread ends to their own job, and resume_player puts the player back when a job ends
 * or the next one begins.
 */
#include "views/wnd_video_edit_progress.h"

#include "shell/disk_space.h"
#include "shell/qml_path.h"
#include "shell/save_target.h"
#include "shell/shown_text.h"
#include "shell/system_reason.h"
#include "sources/device_teardowns.h"
#include "sources/ir_player.h"
#include "views/clip_output.h"
#include "views/thread_clip_video.h"
#include "views/wnd_video_edit.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QPainter>
#include <QTimerEvent>

#include <utility>

// The category is defined in wnd_video_edit.cpp, so both files log under it.
Q_DECLARE_LOGGING_CATEGORY(lc_video_edit)

WndVideoEditProgress::WndVideoEditProgress(QQuickItem* parent)
    : QQuickPaintedItem(parent),
      m_disk(this, [this](const DiskCheck& check) { disk_checked(check); }),
      m_n_pause_ms(ThreadClipVideo::kFramePauseMs)
{
}

WndVideoEditProgress::~WndVideoEditProgress()
{
    m_timer.stop();
    if (m_p_thread == nullptr) {
        return;
    }
    // The window does not wait for the worker: the worker's last calls may
    // wait on the disk. Told to stop, it ends by itself (a save already
    // begun is finished) and is freed on this thread after it.
    ThreadClipVideo* thread = std::exchange(m_p_thread, nullptr);
    // Disconnecting first keeps the worker's later signals from being delivered to this window.
    thread->disconnect(this);
    thread->request_quit();
    device_teardowns::hand_over([thread] {
        thread->wait();
        thread->deleteLater();
    });
}

// Blocks until the worker has stopped, reads its frame count before deleting it, and returns 0
// when there is no worker.
int64_t WndVideoEditProgress::stop_thread()
{
    int64_t done = 0;
    if (m_p_thread != nullptr) {
        m_p_thread->stop_and_join();
        done = m_p_thread->frames_done();
        delete m_p_thread;
        m_p_thread = nullptr;
    }
    return done;
}

void WndVideoEditProgress::cancel_clip()
{
    // While the disk check is pending, cancelling only clears m_b_checking so that disk_checked
    // ignores the answer, and 0 frames done is reported at once.
    if (m_b_checking) {
        // The disk's answer is dropped when it comes.
        m_b_checking = false;
        emit sig_record_stopped(0, m_job.total);
        return;
    }
    if (!is_running()) {
        return;
    }
    // The worker ends by itself once its call to this thread returned; it is
    // joined when it told so.
    m_b_cancelled = true;
    m_p_thread->request_quit();
}

void WndVideoEditProgress::on_thread_ended(int job)
{
    // Too late to stop once the save began: the job reports its save on its
    // own.
    if (job != m_n_job || !m_b_cancelled || m_p_thread == nullptr || m_p_thread->saving()) {
        return;
    }
    m_b_cancelled = false;
    m_timer.stop();
    // done is read inside stop_thread before the worker is freed.
    const int64_t done = stop_thread();
    resume_player();
    qCInfo(lc_video_edit) << "clip stopped after" << done << "of" << m_job.total << "frames";
    emit sig_record_stopped(done, m_job.total);
    update();
}

bool WndVideoEditProgress::is_saving() const { return m_p_thread != nullptr && m_p_thread->saving(); }

int64_t WndVideoEditProgress::frames_done() const { return m_p_thread != nullptr ? m_p_thread->frames_done() : 0; }

bool WndVideoEditProgress::is_running() const { return m_p_thread != nullptr && m_p_thread->isRunning(); }

std::unique_ptr<ClipOutput> WndVideoEditProgress::make_output(IRPlayer* player, const ClipJob& job)
{
    return std::make_unique<ClipOutput>(player, job.type, job.base_path, job.frames_per_part);
}

namespace {

qint64 irv_clip_bytes(const ClipJob& job)
{
    qint64 bytes = 0;
    for (int v = job.start.video; v <= job.end.video; ++v) {
        const ClipRecording& recording = job.recordings.at(v);
        int first = 0;
        int last = -1;
        if (recording.frames > 0 && clip_plan::frame_range(job.recordings, job.start, job.end, v, first, last)) {
            // Each recording in the clip adds its file size times the share of its frames that is
            // used: a 1,000,000-byte file of 500 frames with frames 100..349 in the clip adds
            // 500,000 bytes. Multiplying before dividing keeps small shares from rounding to zero.
            bytes += QFileInfo(recording.path).size() * (last - first + 1) / recording.frames;
        }
    }
    // The total is divided by the interval, at least 1: an interval of 2 halves 500,000 to
    // 250,000.
    return bytes / std::max(job.interval, 1);
}

}  // namespace

bool WndVideoEditProgress::set_video_clip_info(QObject* editor, const QString& path)
{
    // Only one disk check may be pending; a second request is refused rather than replacing it.
    if (m_b_checking) {
        qCWarning(lc_video_edit) << "clip refused: another one waits for its disk";
        return false;
    }
    // A job stopped just before (its end not handled yet) gives the player
    // back its place before the next one notes where it stands.
    stop_thread();
    resume_player();
    m_b_cancelled = false;
    m_str_refusal.clear();
    m_str_failure.clear();
    auto* edit = qobject_cast<WndVideoEdit*>(editor);
    const QString local = local_path_from_qml(path);
    if (edit == nullptr || edit->player() == nullptr || local.isEmpty()) {
        qCWarning(lc_video_edit) << "clip refused: no editor, recording source or path";
        return false;
    }
    ClipJob job = edit->job();
    job.type = clip_plan::output_type(local);
    job.base_path = clip_plan::base_path(local);
    // The interval is pinned to 1..kMaxInterval, whatever the editor held.
    job.interval = std::clamp(job.interval, 1, clip_plan::kMaxInterval);
    // Both marks must index a recording, and the clip must have at least one frame.
    if (job.start.video < 0 || job.start.video >= job.recordings.size() || job.end.video < 0 ||
        job.end.video >= job.recordings.size() || job.total < 1) {
        qCWarning(lc_video_edit) << "clip refused: marks outside the recordings or an empty clip";
        return false;
    }
    m_job = job;
    m_player = edit->player();
    m_str_target = local;
    m_b_checking = true;
    // Each request gets a new job number; answers and thread ends that carry an older number are
    // ignored.
    const int job_number = ++m_n_job;
    // unanswered carries only the job number; it is what disk_checked receives when check_disk
    // gives no answer in time.
    DiskCheck unanswered;
    unanswered.job = job_number;
    // The job is captured by value, so the check reads no member of this window.
    m_disk.ask([job, job_number] { return check_disk(job, job_number); }, kFreeSpaceAnswerMs, unanswered);
    update();
    return true;
}

WndVideoEditProgress::DiskCheck WndVideoEditProgress::check_disk(const ClipJob& job, int job_number)
{
    DiskCheck check;
    check.job = job_number;
    check.answered = true;
    // Whatever name the dialog gave, a part must not replace a recording
    // the clip is cut from (or another of the camera's recordings).
    QStringList sources;
    for (const ClipRecording& recording : job.recordings) {
        sources.append(recording.path);
    }
    // A non-empty clash names the source that an output path would overwrite, and it ends the
    // check early.
    check.clash = save_target::source_among(clip_plan::output_paths(job), sources);
    // An .irv clip takes its share of each recording's bytes; it is refused
    // before the first part when that does not fit.
    if (check.clash.isEmpty() && job.type == clip_plan::kIrv) {
        check.needed = irv_clip_bytes(job);
        // free is read for the folder of the base path; disk_checked refuses a negative value as
        // unknown space.
        check.free = free_bytes_for(QFileInfo(job.base_path).absolutePath());
    }
    return check;
}

void WndVideoEditProgress::disk_checked(const DiskCheck& check)
{
    // An answer that arrives after a cancel, or for an earlier job number, is dropped.
    if (!m_b_checking || check.job != m_n_job) {
        return;
    }
    m_b_checking = false;
    const QString folder = QFileInfo(m_job.base_path).absolutePath();
    // Refusals are tested in order: no answer, a clash with a source, unknown free space, then too
    // little space; the last two apply only to kIrv clips.
    if (!check.answered) {
        qCWarning(lc_video_edit) << "clip refused: no answer from the disk of" << folder << "in"
                                 << kFreeSpaceAnswerMs << "ms";
        m_str_refusal = space_refusal(folder, -1, 0);
    } else if (!check.clash.isEmpty()) {
        qCWarning(lc_video_edit) << "clip refused: it would replace its recording" << check.clash;
        m_str_refusal = save_target::refusal_message(check.clash);
    } else if (m_job.type == clip_plan::kIrv && check.free < 0) {
        qCWarning(lc_video_edit) << "clip refused: the free space of" << folder << "is unknown";
        m_str_refusal = space_refusal(folder, -1, check.needed);
    } else if (m_job.type == clip_plan::kIrv && check.needed > check.free) {
        qCWarning(lc_video_edit) << "clip refused:" << check.needed << "bytes do not fit in" << folder << ","
                                 << check.free << "bytes free";
        m_str_refusal = no_room_message(m_str_target);
    }
    if (!m_str_refusal.isEmpty()) {
        update();
        emit sig_record_refused();
        return;
    }
    start_job();
}

void WndVideoEditProgress::start_job()
{
    // The player's file and frame are noted so resume_player can return the player there when the
    // job ends.
    m_resume_path = m_player != nullptr ? m_player->get_file_path() : QString();
    m_resume_frame = m_player != nullptr ? static_cast<int>(m_player->current_frame()) : -1;
    m_p_thread = new ThreadClipVideo(m_job, m_player, make_output(m_player, m_job));
    m_p_thread->set_frame_pause_ms(m_n_pause_ms);
    connect(m_p_thread, &ThreadClipVideo::sig_finished, this, &WndVideoEditProgress::on_finished,
            Qt::QueuedConnection);
    // The lambda captures the job number at start, so on_thread_ended matches a later end to this
    // job.
    connect(m_p_thread, &QThread::finished, this, [this, job_number = m_n_job] { on_thread_ended(job_number); },
            Qt::QueuedConnection);
    m_p_thread->start(QThread::InheritPriority);
    // A coarse timer repaints every kRepaintMs while the job runs.
    m_timer.start(kRepaintMs, Qt::CoarseTimer, this);
    update();
}

void WndVideoEditProgress::resume_player()
{
    // Only a noted file is restored, and clearing the note makes a second call do nothing.
    if (m_player != nullptr && !m_resume_path.isEmpty()) {
        m_player->show_trend_frame(m_resume_path, m_resume_frame);
    }
    m_resume_path.clear();
}

void WndVideoEditProgress::on_finished(bool ok, const QString& reason)
{
    m_timer.stop();
    resume_player();
    // The place is the user's text, the reason the system's, in the
    // language in force.
    m_str_failure = system_reason::worded(shown_text::from_outside(reason));
    update();
    // Both outcomes leave m_str_failure set for the view, and only the signal differs.
    if (ok) {
        emit sig_record_ok();
    } else {
        emit sig_record_err();
    }
}

void WndVideoEditProgress::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timer.timerId()) {
        // Ticks repaint only while the item is visible and the count is within the total.
        if (isVisible() && frames_done() <= m_job.total) {
            update();
        }
        return;
    }
    // Timers other than m_timer go to the base class.
    QQuickPaintedItem::timerEvent(event);
}

void WndVideoEditProgress::paint(QPainter* painter)
{
    const int w = static_cast<int>(width());
    const int h = static_cast<int>(height());
    // Below 6 pixels on either side there is no room for the 1-pixel border and the inset inner
    // area.
    if (w < 6 || h < 6) {
        return;
    }
    painter->fillRect(QRect(0, 0, w, h), QColor(67, 67, 70));
    painter->fillRect(QRect(1, 1, w - 2, h - 2), QColor(23, 23, 23));
    const QRect inner(3, 3, w - 6, h - 6);
    const double fraction = clip_plan::progress_fraction(frames_done(), m_job.total);
    // The filled width is the inner width times the fraction plus 1: an inner width of 194 at 0.5
    // fills 98 pixels, and 0 still shows a 1-pixel sliver.
    painter->fillRect(QRect(inner.left(), inner.top(), static_cast<int>(inner.width() * fraction) + 1, inner.height()),
                      QColor(0, 122, 204));
    painter->setPen(Qt::white);
    painter->drawText(inner, Qt::AlignRight | Qt::AlignVCenter,
                      QString::asprintf("%.1f", fraction * 100.0) + QLatin1String("% "));
}
