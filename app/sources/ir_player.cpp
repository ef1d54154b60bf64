/*
 * Plays thermal recordings through a reelplay handle and keeps the show window, progress bar,
 * trend charts, video editor and alarm checks in step with the frame shown. A ThreadPlayerShow
 * worker paces playback and asks for frames and for the end through queued signals, so
 * show_current_frame and on_reached_end run on the player's own thread. A generation counter,
 * raised on every open, lets requests made for an earlier file be dropped. Frame positions live in
 * atomics and are changed under m_player_mutex, with seek_locked doing the actual seek. Mark edits
 * change only the handle's marks; save_marks snapshots them and writes the mark file through
 * m_mark_saver, and the pending and failed snapshots are kept for retries, reopening and recovery
 * copies.
 */
#include "sources/ir_player.h"

#include "browse/model_ir_info.h"
#include "alarms/warning_condition.h"
#include "charts/manager_chart_trend.h"
#include "markpen.h"
#include "reelplay.h"
#include "shell/qml_path.h"
#include "sources/handle_ids.h"
#include "sources/player_pacing.h"
#include "shell/cjk_font.h"
#include "shell/recovery_copies.h"
#include "sources/thread_player_show.h"
#include "thermframe.h"
#include "views/wnd_ir_companions.h"
#include "views/wnd_ir_show.h"
#include "views/wnd_player_progress_bar.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPainter>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>

Q_DECLARE_LOGGING_CATEGORY(lc_source)

namespace {

// Reads the milliseconds as time since the epoch and formats them in local time with the given
// QDateTime format string.
QString format_ms(uint64_t ms, const char* format)
{
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(ms)).toString(QLatin1String(format));
}

}  // namespace

IRPlayer::IRPlayer(WndIRShow* owner) : IRBase(owner)
{
    m_n_ir_type = 2;
    reelplay_init(m_h_ir);
    // Mark edits change the marks alone; save_marks writes their file.
    reelplay_set_mark_file_writes(m_h_ir, false);
    // The outcome first updates the pending and failed mark snapshots, so the window hears of a
    // save only after that bookkeeping is done.
    connect(&m_mark_saver, &FileSaver::sig_saved, this, [this](const QString& path, bool saved, const QString& reason) {
        mark_file_saved(path, saved);
        if (m_p_wnd_ir_show != nullptr) {
            emit m_p_wnd_ir_show->sig_marks_saved(saved, reason);
            emit m_p_wnd_ir_show->sig_save_ended(saved);
        }
    });
    set_image_process(false);
    // The reelplay object keeps one frame document for every file it loads.
    m_p_warning_condition = new WarningCondition(get_ir_data(), this);
    start_timer();
    // The trend id comes from the handle, and the charts use it to call back into this player and
    // to file its samples and marks.
    m_n_trend_id = library_ids().id_of(m_h_ir);
    ManagerChartTrend::instance()->register_ir_source(m_n_trend_id, this);
    connect(this, &IRPlayer::sig_update_ctrl_with_frame, this, &IRPlayer::slot_update_ctrl_with_frame);
    // Queued, so a request the thread makes runs on the player's thread, behind any play, pause or
    // stop already queued there.
    connect(this, &IRPlayer::sig_reached_end, this, &IRPlayer::on_reached_end, Qt::QueuedConnection);
    connect(this, &IRPlayer::sig_show_frame, this, &IRPlayer::on_show_frame, Qt::QueuedConnection);
    m_font = cjk_font(18);
}

IRPlayer::~IRPlayer()
{
    stop_timer();
    // The thread seeks and checks the alarm conditions: it ends before
    // anything it uses goes. A window closing asked it to stop and went once
    // it ended; only the program's exit waits here.
    if (m_p_thread != nullptr) {
        m_p_thread->stop_and_join();
        delete m_p_thread;
        m_p_thread = nullptr;
    }
    // No frame reaches a chart any more: the charts let the player go. It
    // leaves the registry first, so that no chart calls back into it.
    ManagerChartTrend::instance()->unregister_ir_source(m_n_trend_id);
    ManagerChartTrend::instance()->remove_ir_from_charts(m_n_trend_id);
    // The warning condition is deleted before the handle is uninitialised, because it was built on
    // the handle's frame document.
    delete m_p_warning_condition;
    m_p_warning_condition = nullptr;
    forget_handle_ids();
    // Uninitialised last, because every step above may still reach the handle.
    reelplay_uninit(m_h_ir);
}

void* IRPlayer::get_ir_data() const
{
    void* doc = nullptr;
    // Null when the handle reports no frame document, for example before any file has loaded.
    return reelplay_get_ir_data(m_h_ir, doc) ? doc : nullptr;
}

void* IRPlayer::get_ir_paint() const
{
    void* painter = nullptr;
    return reelplay_get_ir_paint(m_h_ir, painter) ? painter : nullptr;
}

void IRPlayer::set_player_progress_bar(WndPlayerProgressBar* bar)
{
    // A bar being replaced is detached first, so it no longer points at this player; setting the
    // same bar again leaves it attached.
    if (m_p_progress_bar != nullptr && m_p_progress_bar != bar) {
        m_p_progress_bar->set_player(nullptr);
    }
    m_p_progress_bar = bar;
    if (bar != nullptr) {
        bar->set_player(this);
    }
}

bool IRPlayer::set_use_temperature_para(bool on)
{
    if (!reelplay_set_use_temperature_para(m_h_ir, on)) {
        return false;
    }
    // The recording's own parameters come with a frame read from the file:
    // the frame shown is read again, so that the parameter panel and the
    // temperatures show them at once rather than from the next frame on.
    if (on) {
        seek_frame(m_n_cur_frame.load());
        repaint_owner();
    }
    return true;
}

// The temperature under the mouse shows only while not playing.
bool IRPlayer::is_show_mouse_temp() const { return m_b_show_mouse_temp && !is_playing(); }

// Takes everything after the last '/'; with no '/' lastIndexOf gives -1 and mid(0) keeps the whole
// path.
QString IRPlayer::get_file_name() const { return m_str_file_path.mid(m_str_file_path.lastIndexOf('/') + 1); }

QString IRPlayer::get_ir_name() const { return IRBase::tr("Video ") + QString::number(m_n_wnd_type_index); }

// --- Timing ------------------------------------------------------------------------------------

bool IRPlayer::update_frame_timing()
{
    // Start time, end time, frame count and interval must all be read; if any fails, the earlier
    // timing stays as it was.
    tagTimeVal start{};
    tagTimeVal end{};
    uint32_t frames = 0;
    float interval = 0.0f;
    if (!reelplay_get_start_time(m_h_ir, start) || !reelplay_get_end_time(m_h_ir, end) ||
        !reelplay_get_total_frames(m_h_ir, frames) ||
        !player_pacing::frame_interval_ms(start, end, frames, interval)) {
        return false;
    }
    m_f_interval.store(interval);
    m_n_frames.store(frames);
    // Every successful timing read resets the play range to the whole recording, frame 0 to frames
    // - 1; e.g. 100 frames gives 0 to 99.
    m_n_cur_frame.store(0);
    m_n_next_frame.store(0);
    m_n_range_start.store(0);
    m_n_last_frame.store(frames - 1);
    m_n_start_time = static_cast<uint64_t>(player_pacing::to_ms(start));
    m_n_end_time = static_cast<uint64_t>(player_pacing::to_ms(end));
    return true;
}

bool IRPlayer::set_speed(float speed)
{
    if (!player_pacing::is_speed_accepted(speed)) {
        return false;
    }
    m_f_speed.store(speed);
    // Speeds above player_pacing::kNoPacingSpeed switch pacing off; accepted speeds up to it keep
    // pacing on.
    m_b_no_pacing.store(speed > player_pacing::kNoPacingSpeed);
    return true;
}

int IRPlayer::frame_rate() const { return player_pacing::frame_rate(m_f_interval.load()); }

// --- Seeking -----------------------------------------------------------------------------------

uint32_t IRPlayer::seek_locked(uint32_t frame)
{
    // With no recording open the handle is left alone and the current frame is returned unchanged.
    if (m_str_file_path.isEmpty() || m_h_ir == nullptr || m_n_frames.load() == 0) {
        return m_n_cur_frame.load();
    }
    const uint32_t last = m_n_last_frame.load();
    // Requests past the end are clamped to the last frame; e.g. with 100 frames, a request for 150
    // seeks frame 99.
    const uint32_t target = frame < last ? frame : last;
    m_n_cur_frame.store(target);
    m_n_next_frame.store(target);
    if (reelplay_seek_frame(m_h_ir, target)) {
        return target;
    }
    // A frame that does not load is replaced by a neighbour inside the
    // recording; the current frame keeps the one asked for.
    const int64_t offsets[] = {-1, -2, 1, 2};
    for (int64_t offset : offsets) {
        const int64_t near = static_cast<int64_t>(target) + offset;
        if (near < 0 || near > static_cast<int64_t>(last)) {
            continue;
        }
        if (reelplay_seek_frame(m_h_ir, static_cast<uint32_t>(near))) {
            break;
        }
    }
    // The clamped request is returned whether or not any neighbour loaded.
    return target;
}

bool IRPlayer::seek_frame(uint32_t frame)
{
    {
        QMutexLocker lock(&m_player_mutex);
        seek_locked(frame);
        // Under the same lock as the seek, so the thread never shows the new frame with the old
        // mapping state.
        restart_automatic_mapping();
    }
    // Runs after the lock is released.
    check_warning_and_snap();
    return true;
}

void IRPlayer::restart_automatic_mapping()
{
    // The automatic range eases its mapping across the frames played in
    // order; a frame opened, stepped to or returned to starts it afresh, so
    // that it looks as it does every other time it is shown this way.
    void* doc = get_ir_data();
    PaletteType type = PALETTE_TYPE_MANUAL;
    // Only a document set to PALETTE_TYPE_AUTO_EVERY_FRAME is touched, and it is set to that same
    // type again; manual and other types keep their state.
    if (doc != nullptr && !m_str_file_path.isEmpty() && thermframe_get_palette_type(doc, type) &&
        type == PALETTE_TYPE_AUTO_EVERY_FRAME) {
        thermframe_set_palette_type(doc, PALETTE_TYPE_AUTO_EVERY_FRAME);
    }
}

IRPlayer::Cycle IRPlayer::show_current_frame()
{
    Cycle cycle;
    {
        QMutexLocker lock(&m_player_mutex);
        // Generation and frame are taken under one lock, so commit_frame can tell whether an open
        // or a seek came between showing and committing.
        cycle.generation = m_n_generation.load();
        cycle.frame = seek_locked(m_n_next_frame.load());
    }
    check_warning_and_snap();
    qCDebug(lc_source) << "IRPlayer::on_playing " << cycle.frame;
    // Charts and controls hear of the frame only after the lock is released.
    ManagerChartTrend::instance()->notify_trend_frame(m_n_trend_id, static_cast<int>(cycle.frame));
    emit sig_update_ctrl_with_frame(static_cast<int>(cycle.frame));
    return cycle;
}

bool IRPlayer::has_mark(uint32_t frame) const
{
    uint16_t length = 0;
    // A null buffer asks only for the length; success means a mark exists on that frame.
    return reelplay_get_mark_info(m_h_ir, frame, length, nullptr);
}

bool IRPlayer::commit_frame(uint32_t frame, const Cycle& cycle)
{
    QMutexLocker lock(&m_player_mutex);
    // A file opened or a seek made since this cycle leaves the next frame alone and still returns
    // true, so the thread does not take it for the end.
    if (cycle.generation != m_n_generation.load() || m_n_next_frame.load() != cycle.frame) {
        return true;
    }
    // False tells the caller the recording is over; e.g. with last frame 99, frame 100 returns
    // false and the next frame stays.
    if (frame > m_n_last_frame.load()) {
        return false;
    }
    m_n_next_frame.store(frame);
    return true;
}

void IRPlayer::request_next_video(uint32_t generation) { emit sig_reached_end(generation); }

void IRPlayer::request_show_frame(uint32_t request) { emit sig_show_frame(request); }

void IRPlayer::on_show_frame(uint32_t request)
{
    // A pause that came after the request leaves the frame where it is.
    if (m_p_thread == nullptr || !m_p_thread->is_playing()) {
        return;
    }
    m_p_thread->frame_shown(request, show_current_frame());
}

void IRPlayer::on_reached_end(uint32_t generation)
{
    // A play, pause or stop since the end, or a recording opened since,
    // takes precedence over the continuation.
    if (m_p_thread == nullptr || !m_p_thread->take_end_request() || generation != m_n_generation.load()) {
        return;
    }
    // When the play list goes on, the next file starts playing and none of the stop steps below
    // run.
    if (play_next_video()) {
        return;
    }
    if (m_p_wnd_ir_show != nullptr) {
        emit m_p_wnd_ir_show->sig_update_player_play_stop();
    }
    // The trend gets a gap where playback ended, and the view returns to the start of the play
    // range.
    ManagerChartTrend::instance()->add_trend_gap(m_n_trend_id);
    if (m_p_wnd_ir_show != nullptr) {
        emit m_p_wnd_ir_show->sig_stop_trend_analysis();
    }
    const uint32_t start = m_n_range_start.load();
    seek_frame(start);
    slot_update_ctrl_with_frame(static_cast<int>(start));
}

void IRPlayer::move_progress_bar(uint32_t frame)
{
    if (m_p_progress_bar != nullptr) {
        m_p_progress_bar->set_frame_value(static_cast<int>(frame));
        emit m_p_progress_bar->sig_update();
    }
}

void IRPlayer::slot_update_ctrl_with_frame(int frame)
{
    if (m_p_wnd_ir_show != nullptr) {
        // The window counts frames from 1; the bar and the editor take the 0-based frame.
        emit m_p_wnd_ir_show->sig_update_player_progress_cur(frame + 1);
        emit m_p_wnd_ir_show->sig_update();
    }
    move_progress_bar(static_cast<uint32_t>(frame));
    refresh_palette_levels();
    if (m_p_wnd_video_edit != nullptr) {
        m_p_wnd_video_edit->follow_player(frame);
    }
}

// --- Opening -----------------------------------------------------------------------------------

bool IRPlayer::open_file(const QString& path)
{
    // Pauses first: a pause inside a running trend records where it was, and the thread stops
    // showing frames while the file changes.
    save_frame();
    {
        QMutexLocker lock(&m_player_mutex);
        uint32_t frames = 0;
        // A recording without frames has no last frame to show or end on.
        if (!reelplay_load_file_w(m_h_ir, path.toStdWString()) ||
            !reelplay_get_total_frames(m_h_ir, frames) || frames == 0) {
            qCWarning(lc_source) << "recording refused:" << path;
            return false;
        }
        // Marks whose write is still pending or has failed replace those just read from the mark
        // file, which may be older.
        restore_marks_being_written();
        if (!read_ir_size()) {
            qCDebug(lc_source) << "failed thermframe_get_resolution";
            return false;
        }
        update_frame_timing();
        bool cut_off = false;
        // Seconds read from a cut-off recording, (end - start) / 1000 with an end before the start
        // counted as the start; e.g. start 10 000 ms and end 73 500 ms give 63. Otherwise -1.
        m_n_cut_off_at = reelplay_is_cut_off(m_h_ir, cut_off) && cut_off
                             ? int((std::max(m_n_end_time, m_n_start_time) - m_n_start_time) / 1000)
                             : -1;
        if (cut_off) {
            qCInfo(lc_source) << "recording cut off before its end, read up to" << m_n_cut_off_at << "s:" << path;
        }
        // Raising the generation voids every frame and end request the thread made for the
        // previous file.
        m_n_generation.fetch_add(1);
        m_str_file_path = path;
        update_image_size();
    }
    // seek_frame takes m_player_mutex itself, so these steps run after the lock is released.
    reset_view();
    seek_frame(0);
    qCDebug(lc_source) << "IRPlayer::open_file 1 " << path;
    // A file opened from outside the play list is offered to the window to add.
    if (!m_list_files.contains(path) && m_p_wnd_ir_show != nullptr) {
        emit m_p_wnd_ir_show->sig_add_file_player_list(path);
    }
    start_chart_refresh();
    // The isotherm window is told it is the first opening only once; every later opening passes
    // false.
    if (m_p_wnd_isotherm != nullptr) {
        m_p_wnd_isotherm->update_axis_range(m_b_first_opening);
        m_b_first_opening = false;
    }
    register_with_video_edit();
    return true;
}

QString IRPlayer::device_key() const
{
    void* doc = get_ir_data();
    if (doc == nullptr) {
        return QString();
    }
    // A resolution that cannot be read counts as 640x480, so the key still has a size.
    uint16_t width = 640;
    uint16_t height = 480;
    if (!thermframe_get_resolution(doc, width, height)) {
        width = 640;
        height = 480;
    }
    // The device named as the status bar and the file information name it.
    QString device;
    if (!ModelIRInfo::device_text(doc, device)) {
        device = QStringLiteral("--");
    }
    // Device text, ';', then width x height; e.g. an unreadable device at 640x480 gives
    // "--;640x480".
    return device + ';' + QString::number(width) + 'x' + QString::number(height);
}

void IRPlayer::register_with_video_edit()
{
    if (m_p_wnd_video_edit == nullptr || get_ir_data() == nullptr) {
        return;
    }
    ClipRecording entry;
    entry.path = m_str_file_path;
    entry.file_name = get_file_name();
    entry.start_ms = m_n_start_time;
    entry.end_ms = m_n_end_time;
    entry.frames = static_cast<int>(m_n_frames.load());
    m_p_wnd_video_edit->add_recording(device_key(), entry);
}

void IRPlayer::reset_view()
{
    void* doc = get_ir_data();
    uint16_t low = 0;
    uint16_t high = 0;
    thermframe_get_imaging_range(doc, low, high);
    // An imaging range with either end outside 100..50000 makes the document map the next frame
    // automatically once.
    if (low < 100 || low > 50000 || high < 100 || high > 50000) {
        thermframe_set_palette_type(doc, PALETTE_TYPE_AUTO_ONCE);
    }
    if (m_p_wnd_ir_show != nullptr) {
        if (m_p_cur_ana != nullptr) {
            emit m_p_wnd_ir_show->sig_update_ana_temp_info();
        }
        refresh_palette_bar();
        emit m_p_wnd_ir_show->sig_update_ir_param_info();
        emit m_p_wnd_ir_show->sig_update_ir_temp_info();
        emit m_p_wnd_ir_show->sig_update_player_progress_init(static_cast<int>(m_n_frames.load()));
        emit m_p_wnd_ir_show->sig_update_player_progress_cur(1);
    }
    if (m_p_progress_bar != nullptr) {
        // The bar's maximum is the last frame index, one below the count.
        m_p_progress_bar->set_frame_max(static_cast<int>(m_n_frames.load()) - 1);
    }
    move_progress_bar(0);
}

// --- Play list ---------------------------------------------------------------------------------

QString IRPlayer::restart_file(int mode, const QStringList& list, const QString& current)
{
    // The single modes restart the current file; the list modes go back to the first file, or stay
    // on the current one when the list is empty or starts with an empty path.
    if (mode == kModeSingle || mode == kModeSingleLoop) {
        return current;
    }
    return !list.isEmpty() && !list.first().isEmpty() ? list.first() : current;
}

QString IRPlayer::next_file(int mode, const QStringList& list, const QString& current, bool& restart)
{
    restart = false;
    // Single mode ends after one file; single loop replays the same file and flags a restart.
    if (mode == kModeSingle) {
        return QString();
    }
    if (mode == kModeSingleLoop) {
        restart = true;
        return current;
    }
    const int index = list.indexOf(current);
    // A current file missing from the list ends playback, so nothing follows it.
    if (index < 0) {
        return QString();
    }
    if (index + 1 < list.size()) {
        return list.at(index + 1);
    }
    // e.g. list [a, b] with current b: list loop wraps to a and flags a restart, any other mode
    // ends.
    if (mode == kModeListLoop) {
        restart = true;
        return list.first();
    }
    return QString();
}

bool IRPlayer::add_file(const QString& path)
{
    // Duplicates are accepted; delete_file then removes only the first copy.
    m_list_files.append(path);
    return true;
}

bool IRPlayer::delete_file(const QString& path)
{
    m_list_files.removeOne(path);
    return true;
}

bool IRPlayer::clear_file_list()
{
    m_list_files.clear();
    return true;
}

bool IRPlayer::swap_file(int from, int to)
{
    // Any index outside the list refuses the swap and leaves the list as it was.
    if (m_list_files.isEmpty() || from < 0 || to < 0 || from >= m_list_files.size() || to >= m_list_files.size()) {
        return false;
    }
    for (const QString& path : m_list_files) qCDebug(lc_source) << "videoPath: " << path;
    qCDebug(lc_source) << "--------------";
    m_list_files.swapItemsAt(from, to);
    for (const QString& path : m_list_files) qCDebug(lc_source) << "videoPath: " << path;
    qCDebug(lc_source) << "--------------";
    return true;
}

void IRPlayer::set_player_mode(int mode)
{
    // Values outside kModeSequence..kModeSingleLoop are ignored and the previous mode stays.
    if (mode >= kModeSequence && mode <= kModeSingleLoop) {
        m_n_play_mode = mode;
    }
}

// --- Playing -----------------------------------------------------------------------------------

ThreadPlayerShow* IRPlayer::ensure_thread()
{
    // Made once, on first use, and kept until the destructor; its end reaches sig_frames_stopped
    // queued.
    if (m_p_thread == nullptr) {
        m_p_thread = new ThreadPlayerShow(this);
        connect(m_p_thread, &QThread::finished, this, &IRBase::sig_frames_stopped, Qt::QueuedConnection);
        m_p_thread->start(QThread::InheritPriority);
    }
    return m_p_thread;
}

bool IRPlayer::stop_frames()
{
    // True when no thread runs; otherwise the thread is asked to quit, and false tells the caller
    // to wait for sig_frames_stopped.
    if (m_p_thread == nullptr || m_p_thread->isFinished()) {
        return true;
    }
    m_p_thread->request_quit();
    return false;
}

void IRPlayer::start_playing(const QString& file)
{
    // Arms the next pause inside a running trend to record its frame; until then the resume point
    // is frame 0 of this file.
    m_b_resume_armed = true;
    m_n_resume_frame = 0;
    m_str_resume_path = file;
    if (m_p_wnd_ir_show != nullptr) {
        emit m_p_wnd_ir_show->sig_change_player_file(file);
    }
    ensure_thread()->set_playing(true);
}

bool IRPlayer::restart_play()
{
    if (is_playing()) {
        m_p_thread->set_playing(false);
    }
    const QString file = restart_file(m_n_play_mode, m_list_files, m_str_file_path);
    if (file.isEmpty() || !open_file(file)) {
        return false;
    }
    if (m_p_wnd_ir_show != nullptr) {
        emit m_p_wnd_ir_show->sig_update_player_play_start();
    }
    // The trends start over first, so the controls learn that they run.
    ManagerChartTrend::instance()->restart_trend_of_ir(m_n_trend_id);
    update_ctrl_with_trend();
    start_playing(file);
    return true;
}

bool IRPlayer::play_next_video()
{
    bool restart = false;
    const QString file = next_file(m_n_play_mode, m_list_files, m_str_file_path, restart);
    if (file.isEmpty() || !open_file(file)) {
        return false;
    }
    qCDebug(lc_source) << "++++++ play_next_video" << 0 << file;
    // Only a wrap to the list's start or a replay restarts the trends; moving on to the next file
    // keeps them going.
    if (restart) {
        ManagerChartTrend::instance()->restart_trend_of_ir(m_n_trend_id);
    }
    start_playing(file);
    return true;
}

bool IRPlayer::save_frame()
{
    // A pause inside a running trend: a later play goes on from here.
    if (m_b_resume_armed && ManagerChartTrend::instance()->is_trend_running(m_n_trend_id)) {
        m_n_resume_frame = m_n_cur_frame.load();
        m_str_resume_path = m_str_file_path;
        // Disarmed, so later pauses before the next play keep this first pause point instead of
        // overwriting it.
        m_b_resume_armed = false;
        qCDebug(lc_source) << "++++++ save_frame" << m_n_resume_frame << m_str_resume_path;
    }
    if (m_p_thread == nullptr) {
        // No thread means nothing plays, and false reports that nothing was paused.
        return false;
    }
    m_p_thread->set_playing(false);
    return true;
}

bool IRPlayer::check_frame()
{
    if (m_str_file_path.isEmpty()) {
        return false;
    }
    if (ManagerChartTrend::instance()->is_trend_running(m_n_trend_id)) {
        // The trend goes on where it paused, whatever was shown meanwhile.
        if (!m_str_resume_path.isEmpty() && m_str_resume_path != m_str_file_path && open_file(m_str_resume_path) &&
            m_p_wnd_ir_show != nullptr) {
            emit m_p_wnd_ir_show->sig_change_player_file(m_str_resume_path);
        }
        // The resume frame is clamped by seek_locked to the recording now open.
        seek_frame(m_n_resume_frame);
        qCDebug(lc_source) << "------ check_frame";
    } else {
        // With no trend running, the resume point is dropped and a fresh trend starts from the
        // frame shown.
        m_n_resume_frame = 0;
        m_str_resume_path.clear();
        ManagerChartTrend::instance()->restart_trend_of_ir(m_n_trend_id);
        update_ctrl_with_trend();
        qCDebug(lc_source) << "++++++ clear_frame";
    }
    m_b_resume_armed = true;
    ensure_thread()->set_playing(true);
    return true;
}

bool IRPlayer::stop()
{
    if (m_p_thread != nullptr) {
        m_p_thread->set_playing(false);
    }
    const uint32_t start = m_n_range_start.load();
    seek_frame(start);
    if (m_p_wnd_ir_show != nullptr) {
        emit m_p_wnd_ir_show->sig_update_player_play_stop();
        emit m_p_wnd_ir_show->sig_update_player_progress_cur(static_cast<int>(start) + 1);
        emit m_p_wnd_ir_show->sig_update();
    }
    move_progress_bar(start);
    refresh_palette_bar();
    ManagerChartTrend::instance()->add_trend_gap(m_n_trend_id);
    if (m_p_wnd_ir_show != nullptr) {
        emit m_p_wnd_ir_show->sig_stop_trend_analysis();
    }
    return true;
}

bool IRPlayer::is_playing() const { return m_p_thread != nullptr && m_p_thread->is_playing(); }

void IRPlayer::update_ctrl_with_trend()
{
    qCDebug(lc_source) << "IRPlayer::update_ctrl_with_trend";
    if (m_p_wnd_ir_show == nullptr) {
        return;
    }
    if (ManagerChartTrend::instance()->is_trend_running(m_n_trend_id)) {
        emit m_p_wnd_ir_show->sig_start_trend_analysis();
    } else {
        emit m_p_wnd_ir_show->sig_stop_trend_analysis();
    }
}

bool IRPlayer::show_trend_frame(const QString& file, int frame)
{
    if (file.isEmpty() || frame < 0) {
        return false;
    }
    if (file != m_str_file_path) {
        // Another file is opened, which pauses first; the same file is only paused.
        if (!open_file(file)) {
            return false;
        }
    } else {
        save_frame();
    }
    if (m_p_wnd_ir_show != nullptr) {
        emit m_p_wnd_ir_show->sig_update_player_play_stop();
        emit m_p_wnd_ir_show->sig_change_player_file(file);
    }
    seek_frame(static_cast<uint32_t>(frame));
    // Reports the stored frame, which seek_locked may have clamped below the requested one.
    emit sig_update_ctrl_with_frame(static_cast<int>(m_n_cur_frame.load()));
    return true;
}

void IRPlayer::timerEvent(QTimerEvent* event)
{
    IRBase::timerEvent(event);
    // While not playing the window is redrawn on the timer, because no frames arrive to drive it.
    if (event->timerId() == m_n_timer_id && !is_playing() && m_p_wnd_ir_show != nullptr) {
        emit m_p_wnd_ir_show->sig_update();
    }
}

// --- Marks -------------------------------------------------------------------------------------

int IRPlayer::insert_mark(const QString& text)
{
    const uint32_t frame = m_n_cur_frame.load();
    // One mark per frame: a frame that already has one refuses another and -1 is returned.
    if (m_str_file_path.isEmpty() || has_mark(frame)) {
        return -1;
    }
    QByteArray bytes = text.toLocal8Bit();
    // The stored length is 16-bit, so text longer than 65535 local 8-bit bytes is cut to that;
    // update_mark refuses such text instead.
    if (bytes.size() > 0xFFFF) {
        bytes.truncate(0xFFFF);
    }
    if (!reelplay_add_mark_info(m_h_ir, frame, static_cast<uint16_t>(bytes.size()),
                                reinterpret_cast<const unsigned char*>(bytes.constData()))) {
        return -1;
    }
    // The mark file is written before the chart hears of the mark.
    save_marks();
    ManagerChartTrend::instance()->add_mark(m_n_trend_id, m_str_file_path, static_cast<int>(frame), text);
    return static_cast<int>(frame);
}

bool IRPlayer::remove_mark(int frame)
{
    if (frame < 0 || !reelplay_delete_mark_info(m_h_ir, static_cast<uint32_t>(frame))) {
        return false;
    }
    save_marks();
    ManagerChartTrend::instance()->delete_mark(m_n_trend_id, m_str_file_path, frame);
    return true;
}

bool IRPlayer::update_mark(int frame, const QString& text)
{
    QByteArray bytes = text.toLocal8Bit();
    if (frame < 0 || bytes.size() > 0xFFFF) {
        return false;
    }
    if (!reelplay_update_mark_info(m_h_ir, static_cast<uint32_t>(frame), static_cast<uint16_t>(bytes.size()),
                                   reinterpret_cast<const unsigned char*>(bytes.constData()))) {
        return false;
    }
    save_marks();
    ManagerChartTrend::instance()->update_mark(m_n_trend_id, m_str_file_path, frame, text);
    return true;
}

void IRPlayer::save_marks()
{
    std::wstring path;
    std::vector<uint8_t> bytes;
    if (!reelplay_get_mark_file_w(m_h_ir, path, bytes)) {
        qCWarning(lc_source) << "marks not saved: no recording open";
        return;
    }
    // The marks go with the bytes so that a failed write can be retried, restored on reopening or
    // kept as a recovery copy.
    write_mark_file(QString::fromStdWString(path), MarkFile{current_marks(), std::move(bytes)});
}

void IRPlayer::write_mark_file(const QString& file, MarkFile marks)
{
    // The bytes are copied before marks is moved into the map, since the write runs later.
    std::vector<uint8_t> bytes = marks.bytes;
    // Replaces any earlier pending snapshot of the same file: the newest marks are the ones kept.
    m_marks_writing.insert(file, std::move(marks));
    m_mark_saver.save(file, [path = file.toStdWString(), bytes = std::move(bytes)] {
        return reelplay_write_mark_file_w(path, bytes);
    });
}

void IRPlayer::mark_file_saved(const QString& file, bool saved)
{
    // A later save of the same file still running decides.
    if (m_mark_saver.is_saving(file)) {
        return;
    }
    // Takes the pending snapshot out; a failure keeps it as the failed one, a success also drops
    // any older failure of the file.
    const MarkFile written = m_marks_writing.take(file);
    if (saved) {
        m_marks_failed.remove(file);
    } else {
        m_marks_failed.insert(file, written);
    }
}

bool IRPlayer::save_unsaved_changes()
{
    // Iterates over a copy, so changes to m_marks_failed while writes start do not disturb the
    // loop.
    const QHash<QString, MarkFile> failed = m_marks_failed;
    for (auto at = failed.cbegin(); at != failed.cend(); ++at) {
        // A file being written again already carries newer marks.
        if (!m_mark_saver.is_saving(at.key())) {
            write_mark_file(at.key(), at.value());
        }
    }
    // True when any failed file was found, including those skipped because a newer save is
    // running.
    return !failed.isEmpty();
}

bool IRPlayer::keep_unsaved_changes()
{
    // Marks still being written may yet fail, and are newer than those
    // whose save failed.
    QHash<QString, MarkFile> unsaved = m_marks_failed;
    for (auto at = m_marks_writing.cbegin(); at != m_marks_writing.cend(); ++at) {
        // insert overwrites a failed snapshot with the pending one of the same file.
        unsaved.insert(at.key(), at.value());
    }
    bool kept = true;
    for (auto at = unsaved.cbegin(); at != unsaved.cend(); ++at) {
        const std::vector<uint8_t> bytes = at.value().bytes;
        kept = recovery_copies::keep(at.key(), [&bytes](const QString& target) -> FileSaver::Write {
                   // Every file is tried even after one fails; the result is false if any copy
                   // failed.
                   return [bytes, path = target.toStdWString()] { return reelplay_write_mark_file_w(path, bytes); };
               }) && kept;
    }
    return kept;
}

QVector<IRPlayer::Mark> IRPlayer::current_marks() const
{
    QVector<Mark> marks;
    uint32_t count = 0;
    // A count that cannot be read gives an empty list.
    if (!reelplay_get_marks_count(m_h_ir, count)) {
        return marks;
    }
    for (uint32_t i = 0; i < count; ++i) {
        Mark mark{0, QByteArray()};
        uint16_t length = 0;
        // The first call, with a null buffer, gives the frame and length; the second fills the
        // text.
        if (!reelplay_get_mark_info_with_index(m_h_ir, i, mark.frame, length, nullptr)) {
            continue;
        }
        mark.text.resize(length);
        if (length > 0 && !reelplay_get_mark_info_with_index(m_h_ir, i, mark.frame, length,
                                                             reinterpret_cast<unsigned char*>(mark.text.data()))) {
            continue;
        }
        marks.append(mark);
    }
    return marks;
}

void IRPlayer::restore_marks_being_written()
{
    std::wstring path;
    std::vector<uint8_t> bytes;
    // With nothing pending or failed, or no mark file for the handle, the marks just loaded stay.
    if ((m_marks_writing.isEmpty() && m_marks_failed.isEmpty()) || !reelplay_get_mark_file_w(m_h_ir, path, bytes)) {
        return;
    }
    const QString file = QString::fromStdWString(path);
    // A pending snapshot wins over a failed one, being newer.
    auto kept = m_marks_writing.constFind(file);
    if (kept == m_marks_writing.cend()) {
        kept = m_marks_failed.constFind(file);
        if (kept == m_marks_failed.cend()) {
            return;
        }
    }
    // All loaded marks are removed first, so the result holds exactly the kept snapshot's marks.
    for (const Mark& mark : current_marks()) {
        reelplay_delete_mark_info(m_h_ir, mark.frame);
    }
    for (const Mark& mark : kept->marks) {
        reelplay_add_mark_info(m_h_ir, mark.frame, static_cast<uint16_t>(mark.text.size()),
                               reinterpret_cast<const unsigned char*>(mark.text.constData()));
    }
}

QJsonArray IRPlayer::get_all_mark() const
{
    QJsonArray marks;
    uint32_t count = 0;
    if (!reelplay_get_marks_count(m_h_ir, count)) {
        return marks;
    }
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t frame = 0;
        uint16_t length = 0;
        if (!reelplay_get_mark_info_with_index(m_h_ir, i, frame, length, nullptr)) {
            continue;
        }
        QString text;
        if (length > 0) {
            // One byte longer than the text and zero-filled, so fromLocal8Bit finds a terminating
            // NUL; the buffer only grows.
            if (m_mark_buffer.size() < length + 1) {
                m_mark_buffer.resize(length + 1);
            }
            m_mark_buffer.fill('\0');
            if (!reelplay_get_mark_info_with_index(m_h_ir, i, frame, length,
                                                   reinterpret_cast<unsigned char*>(m_mark_buffer.data()))) {
                continue;
            }
            text = QString::fromLocal8Bit(m_mark_buffer.constData());
        }
        QJsonObject mark;
        mark.insert(QStringLiteral("strSettingMarkFrame"), static_cast<int>(frame));
        mark.insert(QStringLiteral("strSettingMarkInfo"), text);
        marks.append(mark);
    }
    return marks;
}

// --- Pictures and properties --------------------------------------------------------------------

bool IRPlayer::save_as_image_to_file(const QString& path)
{
    const QString target = local_path_from_qml(path);
    // Compared without case; any other extension, or none, saves JPEG.
    const bool png = target.mid(target.lastIndexOf('.') + 1).compare(QLatin1String("png"), Qt::CaseInsensitive) == 0;
    return png ? reelplay_save_png_file_w(m_h_ir, target.toStdWString(), true, true)
               : reelplay_save_jpg_file_w(m_h_ir, target.toStdWString(), true, true);
}

bool IRPlayer::save_as_sgcc_image_to_file(const QString& path)
{
    tagTimeVal time{};
    reelplay_get_time_of_frame(m_h_ir, m_n_cur_frame.load(), time);
    // An unreadable frame time stays zeroed, giving the epoch in local time.
    const QString stamp = format_ms(static_cast<uint64_t>(player_pacing::to_ms(time)), "yyyyMMddhhmmss");
    return markpen_save_sgcc_file_w(get_ir_paint(), path.toStdWString(), stamp.toStdString(), std::string());
}

void* IRPlayer::prepare_as_image_to_file(const QString& path)
{
    const bool png = path.mid(path.lastIndexOf('.') + 1).compare(QLatin1String("png"), Qt::CaseInsensitive) == 0;
    void* prepared = nullptr;
    return reelplay_prepare_picture_file(m_h_ir, png, true, true, prepared) ? prepared : nullptr;
}

void* IRPlayer::prepare_as_sgcc_image_to_file(const QString&)
{
    tagTimeVal time{};
    reelplay_get_time_of_frame(m_h_ir, m_n_cur_frame.load(), time);
    const QString stamp = format_ms(static_cast<uint64_t>(player_pacing::to_ms(time)), "yyyyMMddhhmmss");
    void* prepared = nullptr;
    return markpen_prepare_sgcc_file(get_ir_paint(), stamp.toStdString(), std::string(), prepared) ? prepared
                                                                                                   : nullptr;
}

bool IRPlayer::add_source_property(QJsonObject& json)
{
    tagTimeVal time{};
    if (reelplay_get_start_time(m_h_ir, time)) {
        // Only whole seconds appear: the sec field times 1000, without any part of a second.
        json.insert(QStringLiteral("strSettingStartTime"),
                    format_ms(uint64_t{time.sec} * 1000, "yyyy-MM-dd hh:mm:ss"));
    }
    if (reelplay_get_end_time(m_h_ir, time)) {
        json.insert(QStringLiteral("strSettingEndTime"), format_ms(uint64_t{time.sec} * 1000, "yyyy-MM-dd hh:mm:ss"));
    }
    return true;
}

bool IRPlayer::draw_frame_info(QPainter* painter) { return draw_frame_time(painter, m_image_ir.height()); }

namespace {

// The frame time's box on a picture `height` pixels high, as wide as the
// widest time the font draws: fonts differ in their digits' widths.
QRect frame_time_box(const QFont& font, int height)
{
    const QFontMetricsF metrics(font);
    qreal digit = 0;
    // Widest of the ten digits in this font.
    for (char c = '0'; c <= '9'; ++c) {
        digit = std::max(digit, metrics.horizontalAdvance(QLatin1Char(c)));
    }
    // "yyyy-MM-dd hh:mm:ss": fourteen digits between its dashes, space and
    // colons; the text starts 5 pixels into the box and ends 5 before its end.
    const int text = static_cast<int>(std::ceil(14 * digit + metrics.horizontalAdvance(QStringLiteral("-- ::"))));
    // Starts 28 above the bottom and is 23 high, ending 5 above the bottom.
    return QRect(5, height - 28, text + 10, 23);
}

}  // namespace

QSize IRPlayer::frame_info_corner() const
{
    // With height 0 the box's y is -28, so the corner is (box.x + width, 28): the room the time
    // takes at the bottom left.
    const QRect box = frame_time_box(m_font, 0);
    return QSize(box.x() + box.width(), -box.y());
}

bool IRPlayer::draw_frame_time(QPainter* painter, int height) const
{
    tagTimeVal time{};
    if (painter == nullptr || !reelplay_get_time_of_frame(m_h_ir, m_n_cur_frame.load(), time)) {
        return false;
    }
    const QString text = format_ms(static_cast<uint64_t>(player_pacing::to_ms(time)), "yyyy-MM-dd hh:mm:ss");
    // On a frame narrower than the box the text shrinks to the frame.
    QFont font = m_font;
    QRect box = frame_time_box(font, height);
    // Without a paint device the width is derived from the box itself.
    const int width = painter->device() != nullptr ? painter->device()->width() : box.right() + 5;
    const int room = width - 15;
    const int advance = QFontMetrics(font).horizontalAdvance(text);
    // e.g. room 100 and advance 160 give shrink 0.625, turning pixel size 18 into 11; pixel sizes
    // stop at 6 and point sizes at 5.
    if (room > 0 && advance > room) {
        const double shrink = static_cast<double>(room) / advance;
        if (font.pixelSize() > 0) {
            font.setPixelSize(std::max(6, static_cast<int>(font.pixelSize() * shrink)));
        } else {
            font.setPointSizeF(std::max(5.0, font.pointSizeF() * shrink));
        }
        // The box is narrowed to end 5 pixels before the right edge.
        box.setWidth(std::max(0, width - 10));
    }
    painter->save();
    painter->setFont(font);
    painter->fillRect(box, QColor(10, 10, 10, 128));
    painter->setPen(QColor(0, 255, 255));
    // Baseline 10 above the bottom, 5 pixels inside the box.
    painter->drawText(QPointF(10.0, height - 10), text);
    painter->restore();
    return true;
}
