/*
 * Keeps the clip editor's time bar over the recordings of one camera: m_devices holds each device
 * key's recordings in sorted order, and m_recordings is a copy of the chosen device's list. The
 * current, start and end marks are ClipMark pairs of recording index and frame. Each setter clamps
 * the frame, lets clip_plan place it against the other mark, moves the player there through
 * set_current, and calls recompute, which derives each mark's pixel x and the clip's frame total.
 * A press picks which mark it drags from where it lands, and paint draws from the cached x values.
 * job() bundles the marks, interval, part size and recordings for the save.
 */
#include "views/wnd_video_edit.h"

#include "charts/manager_chart_trend.h"

#include "shell/shown_text.h"
#include "sources/ir_player.h"
#include "views/wnd_ir_show.h"

#include <QCursor>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

Q_LOGGING_CATEGORY(lc_video_edit, "pyravue.view.clip")

namespace {

constexpr int kHoverReach = 8;

// A mark is hit within kHoverReach pixels on either side: for a mark at 100, x from just above 92
// up to 108; a mark of -1 (none) is never hit.
bool near_mark(double x, int mark) { return mark >= 0 && x > mark - kHoverReach && x <= mark + kHoverReach; }

}  // namespace

WndVideoEdit::WndVideoEdit(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);
}

WndVideoEdit::~WndVideoEdit()
{
    // The source keeps a plain pointer to its editor: the editor lets go first.
    if (m_player != nullptr && m_player->video_edit_wnd() == this) {
        m_player->set_video_edit_wnd(nullptr);
    }
}

void WndVideoEdit::set_source(IRBase* source) { m_player = qobject_cast<IRPlayer*>(source); }

void WndVideoEdit::follow_player(int frame)
{
    // Wherever the player went (the progress bar, a mark, playing), that is
    // the current position the mark buttons take.
    if (m_player == nullptr || m_recordings.isEmpty()) {
        return;
    }
    const QString path = m_player->get_file_path();
    for (int v = 0; v < m_recordings.size(); ++v) {
        if (m_recordings[v].path == path) {
            // Repeated reports of the same position neither recompute nor emit.
            if (m_cur.video != v || m_cur.frame != frame) {
                m_cur = ClipMark{v, frame};
                recompute();
                emit sig_cur_frame_changed();
            }
            return;
        }
    }
}

IRPlayer* WndVideoEdit::player() const { return m_player.data(); }

int WndVideoEdit::frames_of(int video) const
{
    return video >= 0 && video < m_recordings.size() ? m_recordings[video].frames : 0;
}

QString WndVideoEdit::name_of(int video) const
{
    return video >= 0 && video < m_recordings.size() ? m_recordings[video].file_name : QString();
}

// --- Recordings and devices ---------------------------------------------------------------------

void WndVideoEdit::add_recording(const QString& device_key, const ClipRecording& entry)
{
    // The shown list is recomputed only when insert_sorted put the entry into it; the device's own
    // list takes the entry either way, as a separate copy.
    if (device_key == m_str_device && clip_plan::insert_sorted(m_recordings, entry)) {
        recompute();
    }
    // operator[] creates the device's list on its first recording.
    clip_plan::insert_sorted(m_devices[device_key], entry);
    // The open editor follows the recording the player now shows: its
    // camera, time bar, marks and frame counter come from one recording.
    if (m_b_using && m_player != nullptr && m_player->get_file_path() == entry.path) {
        const bool listed = std::any_of(m_recordings.cbegin(), m_recordings.cend(),
                                        [&](const ClipRecording& shown) { return shown.path == entry.path; });
        // The editor switches devices only when the player's file belongs to another camera and is
        // not already shown.
        if (device_key != m_str_device && !listed) {
            update_edit_area();
        }
        emit sig_cur_frame_changed();
    }
}

namespace {

// "160x120" of a device key as "160 x 120".
QString size_text_of(const QString& device_key)
{
    // Takes everything after the first ';' and spaces out each 'x', so a key "name;160x120" gives
    // "160 x 120".
    return device_key.section(';', 1).replace('x', QStringLiteral(" x "));
}

}  // namespace

QJsonArray WndVideoEdit::get_device_list() const
{
    // All names are gathered first, so each entry is worded against the whole list.
    QStringList names;
    for (auto it = m_devices.cbegin(); it != m_devices.cend(); ++it) {
        names << it.key().section(';', 0, 0);
    }
    QJsonArray devices;
    for (auto it = m_devices.cbegin(); it != m_devices.cend(); ++it) {
        // Two cameras of one name read apart by their picture size.
        QJsonObject device;
        device.insert(QStringLiteral("strDeviceName"),
                      shown_text::in_list(it.key().section(';', 0, 0), size_text_of(it.key()), names));
        // bDeviceChoice is true only for the chosen device's key.
        device.insert(QStringLiteral("bDeviceChoice"), it.key() == m_str_device);
        devices.append(device);
    }
    return devices;
}

QString WndVideoEdit::get_video_resolution() const
{
    // The size of the camera chosen, whatever the player shows.
    if (!m_str_device.isEmpty()) {
        return size_text_of(m_str_device);
    }
    if (m_player == nullptr) {
        return QString();
    }
    return QString::asprintf("%d x %d", m_player->get_ir_width(), m_player->get_ir_height());
}

int WndVideoEdit::get_all_video_frame() const
{
    // The sum is kept in 64 bits and capped at INT32_MAX, so many long recordings cannot overflow
    // the int result.
    int64_t total = 0;
    for (const ClipRecording& entry : m_recordings) {
        total += entry.frames;
    }
    return static_cast<int>(std::min<int64_t>(total, INT32_MAX));
}

int WndVideoEdit::get_clip_simple_video_max_frame() const
{
    // Without a player, the part size falls back to 3000 frames.
    return m_player == nullptr ? 3000 : clip_plan::frames_per_part_for_width(m_player->get_ir_width());
}

void WndVideoEdit::choose_device(const QString& key)
{
    // An unknown key gives an empty list.
    m_str_device = key;
    m_recordings = m_devices.value(key);
}

bool WndVideoEdit::check_device_index(int index)
{
    if (index < 0 || index >= m_devices.size()) {
        return false;
    }
    // The index counts keys in the map's iteration order, the same order in which get_device_list
    // returns them.
    const QString key = m_devices.keys().at(index);
    if (m_devices.value(key).isEmpty()) {
        return false;
    }
    choose_device(key);
    // The current mark goes to the first frame of the first recording, which also moves the player
    // there.
    set_current(ClipMark{0, 0});
    if (m_player != nullptr) {
        ManagerChartTrend::instance()->add_trend_gap(m_player->trend_id());
        if (m_player->owner_view() != nullptr) {
            emit m_player->owner_view()->sig_stop_trend_analysis();
        }
    }
    // The start and end marks are reset for the new list before recompute derives their x and the
    // total.
    clip_plan::default_marks(m_recordings, m_start, m_end);
    recompute();
    update();
    return true;
}

bool WndVideoEdit::update_edit_area()
{
    if (m_player == nullptr) {
        return false;
    }
    const QString path = m_player->get_file_path();
    for (auto it = m_devices.cbegin(); it != m_devices.cend(); ++it) {
        const auto& list = it.value();
        const auto found = std::find_if(list.cbegin(), list.cend(),
                                        [&](const ClipRecording& entry) { return entry.path == path; });
        if (found == list.cend()) {
            continue;
        }
        choose_device(it.key());
        // The mark is set directly, not through set_current, so the player is not sought to where
        // it already stands.
        m_cur = ClipMark{static_cast<int>(found - list.cbegin()), static_cast<int>(m_player->current_frame())};
        clip_plan::default_marks(m_recordings, m_start, m_end);
        recompute();
        update();
        return true;
    }
    return false;
}

ClipJob WndVideoEdit::job() const
{
    ClipJob job;
    job.start = m_start;
    job.end = m_end;
    job.total = m_n_clip_total;
    job.interval = m_n_interval;
    // The part size is read from the player's width at the time of the call.
    job.frames_per_part = get_clip_simple_video_max_frame();
    job.recordings = m_recordings;
    return job;
}

void WndVideoEdit::set_clip_interval(int interval)
{
    // An interval of 0 or below becomes 1, and one above kMaxInterval becomes kMaxInterval.
    m_n_interval = std::clamp(interval, 1, clip_plan::kMaxInterval);
}

// --- Marks --------------------------------------------------------------------------------------

void WndVideoEdit::show_in_player(const ClipMark& mark)
{
    IRPlayer* player = m_player.data();
    if (player == nullptr) {
        return;
    }
    WndIRShow* view = player->owner_view();
    // While playing, save_frame is called and the owner view is told to refresh its play/stop
    // control before the seek.
    if (player->is_playing()) {
        player->save_frame();
        if (view != nullptr) {
            emit view->sig_update_player_play_stop();
        }
    }
    // mark.video must be a valid index of m_recordings; set_current checks this before calling.
    const QString path = m_recordings[mark.video].path;
    if (player->get_file_path() != path) {
        // A failed open leaves the player where it was and skips the seek.
        if (!player->open_file(path)) {
            qCWarning(lc_video_edit) << "recording not opened for the clip editor:" << path;
            return;
        }
        if (view != nullptr) {
            emit view->sig_change_player_file(path);
        }
    }
    player->seek_frame(static_cast<uint32_t>(mark.frame));
    emit player->sig_update_ctrl_with_frame(mark.frame);
}

void WndVideoEdit::set_current(const ClipMark& mark)
{
    if (mark.video < 0 || mark.video >= m_recordings.size()) {
        return;
    }
    // The frame is clamped into 0..frames-1 of its recording, so frame 500 in a 300-frame
    // recording becomes 299; a recording of 0 frames pins it to 0.
    m_cur = ClipMark{mark.video, std::clamp(mark.frame, 0, std::max(0, frames_of(mark.video) - 1))};
    show_in_player(m_cur);
    recompute();
    emit sig_cur_frame_changed();
}

bool WndVideoEdit::set_clip_start_frame()
{
    // The start must stay strictly before the end: with the end at (1, 40), a current mark of (1,
    // 40) or (2, 0) is refused.
    if (m_cur.video > m_end.video || (m_cur.video == m_end.video && m_cur.frame >= m_end.frame)) {
        return false;
    }
    set_start_mark(m_cur);
    return true;
}

bool WndVideoEdit::set_clip_end_frame()
{
    // With the start at (0, 10), a current mark of (0, 10) is refused, while (0, 11) or (1, 0) is
    // accepted.
    if (m_cur.video < m_start.video || (m_cur.video == m_start.video && m_cur.frame <= m_start.frame)) {
        return false;
    }
    set_end_mark(m_cur);
    return true;
}

void WndVideoEdit::set_end_mark(const ClipMark& mark)
{
    qCDebug(lc_video_edit) << "-- set_end_frame" << mark.video << "  dddd" << m_recordings.size();
    if (mark.video < 0 || mark.video >= m_recordings.size()) {
        return;
    }
    const ClipMark wanted{mark.video, std::clamp(mark.frame, 0, std::max(0, frames_of(mark.video) - 1))};
    // clip_plan decides the end from the start and the wanted mark; the player is then moved to
    // that result, not to the pointer's frame.
    m_end = clip_plan::end_mark_for(m_recordings, m_start, wanted);
    set_current(m_end);
    recompute();
    emit sig_end_clip_frame_changed();
}

void WndVideoEdit::set_start_mark(const ClipMark& mark)
{
    qCDebug(lc_video_edit) << "++++set_start_frame :" << mark.video << mark.frame;
    if (mark.video < 0 || mark.video >= m_recordings.size()) {
        return;
    }
    const ClipMark wanted{mark.video, std::clamp(mark.frame, 0, std::max(0, frames_of(mark.video) - 1))};
    // As for the end, the start is decided by clip_plan against the current end before the player
    // moves to it.
    m_start = clip_plan::start_mark_for(m_recordings, m_end, wanted);
    set_current(m_start);
    recompute();
    emit sig_start_clip_frame_changed();
}

bool WndVideoEdit::increase_clip_start_frame(int delta)
{
    if (m_start.video < 0 || m_start.video >= m_recordings.size()) {
        return false;
    }
    // clip_plan::stepped gives the mark delta frames away, which set_start_mark then clamps and
    // places against the end.
    set_start_mark(clip_plan::stepped(m_recordings, m_start, delta));
    update();
    return true;
}

bool WndVideoEdit::increase_clip_end_frame(int delta)
{
    if (m_end.video < 0 || m_end.video >= m_recordings.size()) {
        return false;
    }
    set_end_mark(clip_plan::stepped(m_recordings, m_end, delta));
    update();
    return true;
}

void WndVideoEdit::recompute()
{
    const double w = width();
    // right is the last pixel column: with a width of 200 it is 199. The current and end x are
    // capped there so a mark at the very end stays drawn inside the item; the start is not capped.
    const int right = std::max(0, static_cast<int>(w) - 1);
    // A current mark with a negative video gives -1, which paint and near_mark read as no mark.
    m_mark_x[0] = m_cur.video < 0 ? -1 : std::min(clip_plan::mark_x(m_recordings, m_cur, w), right);
    m_mark_x[1] = clip_plan::mark_x(m_recordings, m_start, w);
    m_mark_x[2] = std::min(clip_plan::mark_x(m_recordings, m_end, w), right);
    m_n_clip_total = clip_plan::total_frames(m_recordings, m_start, m_end);
    update();
}

void WndVideoEdit::geometryChanged(const QRectF& new_geometry, const QRectF& old_geometry)
{
    QQuickPaintedItem::geometryChanged(new_geometry, old_geometry);
    recompute();
}

// --- Pointer ------------------------------------------------------------------------------------

void WndVideoEdit::update_hover(const QPointF& pos)
{
    int mode = 0;
    // Rows down to kBandHeight are the current mark's band. Below it, the start is tested before
    // the end, so where both are in reach a press drags the start.
    if (pos.y() <= kBandHeight) {
        mode = near_mark(pos.x(), m_mark_x[0]) ? 1 : 0;
    } else if (near_mark(pos.x(), m_mark_x[1])) {
        mode = 2;
    } else if (near_mark(pos.x(), m_mark_x[2])) {
        mode = 3;
    }
    m_n_hover_mode = mode;
    setCursor(mode == 0 ? Qt::ArrowCursor : Qt::SizeHorCursor);

    // The file tooltip shows only over the recording slots. m_b_tooltip makes leaving them send
    // the hide signal only once.
    if (m_recordings.isEmpty() || pos.y() <= kBandHeight) {
        if (m_b_tooltip) {
            m_b_tooltip = false;
            emit sig_show_file_tooltip(false, 0, 0, QString());
        }
        return;
    }
    // mark_at maps x over the width to a recording and frame; its video names the file under the
    // pointer.
    const ClipMark under = clip_plan::mark_at(m_recordings, pos.x(), width());
    // The tooltip position is sent in scene coordinates.
    const QPointF scene = mapToScene(pos);
    m_b_tooltip = true;
    emit sig_show_file_tooltip(true, static_cast<int>(scene.x()), static_cast<int>(scene.y()),
                               m_recordings[under.video].file_name);
}

void WndVideoEdit::hoverMoveEvent(QHoverEvent* event)
{
    // During a drag, hover does not change the mode, so the dragged mark stays chosen even when
    // the pointer leaves its reach.
    if (!m_b_dragging) {
        update_hover(event->posF());
    }
}

void WndVideoEdit::hoverLeaveEvent(QHoverEvent* event)
{
    Q_UNUSED(event)
    if (m_b_tooltip) {
        m_b_tooltip = false;
        emit sig_show_file_tooltip(false, 0, 0, QString());
    }
}

void WndVideoEdit::mousePressEvent(QMouseEvent* event)
{
    // The press fixes the mode from its position; moves apply that mode until release.
    update_hover(event->localPos());
    m_b_dragging = true;
    event->accept();
}

void WndVideoEdit::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_b_dragging || m_recordings.isEmpty()) {
        return;
    }
    const ClipMark mark = clip_plan::mark_at(m_recordings, event->localPos().x(), width());
    // Mode 1 moves the current mark, 2 the start and 3 the end; mode 0, a press off every mark,
    // drags nothing.
    switch (m_n_hover_mode) {
    case 1:
        set_current(mark);
        break;
    case 2:
        set_start_mark(mark);
        break;
    case 3:
        set_end_mark(mark);
        break;
    default:
        break;
    }
}

void WndVideoEdit::mouseReleaseEvent(QMouseEvent* event)
{
    m_b_dragging = false;
    // After release, the mode and cursor follow the pointer again.
    update_hover(event->localPos());
}

// --- Painting -----------------------------------------------------------------------------------

void WndVideoEdit::paint(QPainter* painter)
{
    const int w = static_cast<int>(width());
    const int h = static_cast<int>(height());
    if (m_mark_x[0] >= 0) {
        painter->fillRect(QRect(m_mark_x[0], 0, 2, kBandHeight), QColor(0, 255, 0));
    }
    // slots_h is the height less 14; nothing below the band is drawn when it or the width is not
    // positive.
    const int slots_h = h - 14;
    if (m_recordings.isEmpty() || slots_h <= 0 || w <= 0) {
        return;
    }
    // Each recording gets an equal slot: with a width of 300 and 4 recordings, slot 1 spans x 75
    // to 150, and the current mark's recording gets its own fill.
    const double slot = double(w) / m_recordings.size();
    for (int v = 0; v < m_recordings.size(); ++v) {
        const int left = static_cast<int>(v * slot);
        const int right = static_cast<int>((v + 1) * slot);
        painter->fillRect(QRect(left, kBandHeight, right - left, slots_h),
                          v == m_cur.video ? QColor(45, 45, 48) : QColor(23, 23, 23));
        if (v > 0) {
            painter->setPen(QColor(67, 67, 70));
            painter->drawLine(left, kBandHeight, left, kBandHeight + slots_h - 1);
        }
    }
    painter->setPen(QColor(67, 67, 70));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRect(0, kBandHeight, w - 1, slots_h - 1));
    // The clip outline is drawn only for a clip with frames, and it is at least 1 pixel wide even
    // when start and end share an x.
    if (m_n_clip_total > 0) {
        painter->setPen(QColor(255, 0, 0));
        painter->drawRect(QRect(m_mark_x[1], kBandHeight, std::max(1, m_mark_x[2] - m_mark_x[1]), slots_h - 1));
    }
}
