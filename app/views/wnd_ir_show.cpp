/*
 * Shows one thermal picture source (a still image, a recording player or a network camera) as a Qt
 * Quick item, and forwards most calls to it through m_ir, each guarded for a missing source.
 * init_wnd creates that source once; the item's size, mouse and hover events then drive its
 * drawing and its analysis objects. Saves and copies run on FileSaver objects, and the sig_saved
 * handlers set up in the constructor take queued kinds and outcomes in the order each save began.
 * QML sees analyses and library handles only as integer ids from analysis_ids and library_ids.
 * When m_rule_aliases is set, named_as_drawn renames newly drawn objects into their rule form.
 */
#include "views/wnd_ir_show.h"

#include "sources/frame_anas.h"

#include "alarms/warning_formula.h"

#include "charts/wnd_chart_area.h"
#include "charts/wnd_chart_line.h"
#include "markpen.h"
#include "reports/report_cut_note.h"
#include "reports/picture_report.h"
#include "sources/ana_info_file.h"
#include "sources/frame_anas.h"
#include "sources/handle_ids.h"
#include "sources/ir_image.h"
#include "sources/ir_net_device.h"
#include "sources/snapshot_names.h"
#include "sources/source_settings.h"
#include "sources/ir_player.h"
#include "thermframe.h"
#include "views/copy_temp_job.h"
#include "shell/qml_path.h"
#include "views/shown_picture_node.h"
#include "views/wnd_ir_companions.h"
#include "shell/shown_text.h"
#include "shell/system_reason.h"
#include "shell/desktop_open.h"
#include "sources/wnd_ir_reconnect.h"
#include "shell/heap_return.h"

#include <QCursor>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QPainter>

#include <map>

namespace {

// The order in which use_rule_aliases walks the analysis types: an object walked earlier claims a
// free name before a later one whose name clashes with it.
const AnaType kListOrder[] = {ANA_RECT, ANA_LINE, ANA_ELLIPSE, ANA_POLYGON, ANA_POLYLINE, ANA_POINT};

}  // namespace

// Maps the hit code from thermframe_get_hit_ana_str to a resize cursor. A 90 or 270 degree
// rotation swaps the horizontal and vertical arrows: code 32 gives SizeVerCursor unrotated but
// SizeHorCursor at ROTATION_90. Any code not listed, negative ones included, gives the cross
// cursor.
Qt::CursorShape cursor_for_hit_code(int hit_code, int rotation)
{
    const bool turned = rotation == ROTATION_90 || rotation == ROTATION_270;
    switch (hit_code) {
    case 0: case 10: case 20: case 30: case 40: case 41: case 50: case 51:
        return Qt::SizeAllCursor;
    case 11: case 12: case 13: case 14: case 22: case 33: case 37: case 42: case 52:
        return Qt::SizeBDiagCursor;
    case 21: case 31: case 35:
        return Qt::SizeFDiagCursor;
    case 32: case 36:
        return turned ? Qt::SizeHorCursor : Qt::SizeVerCursor;
    case 34: case 38:
        return turned ? Qt::SizeVerCursor : Qt::SizeHorCursor;
    default:
        return Qt::CrossCursor;
    }
}

// m_gate is closed in the destructor before the source is deleted. m_save_refusal passes each
// reason through system_reason::worded before emitting it.
WndIRShow::WndIRShow(QQuickItem* parent)
    : QQuickItem(parent),
      m_gate(std::make_shared<TargetGate<WndIRShow>>(this)),
      m_save_refusal(this, [this](const QString& reason) { emit sig_save_refusal(system_reason::worded(reason)); })
{
    // Without ItemHasContents the scene graph never calls updatePaintNode, so no picture would
    // appear.
    setFlag(ItemHasContents, true);
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::AllButtons);
    setFlag(ItemAcceptsInputMethod, true);
    // The queued connection lets sig_update be emitted from any thread while update() runs on this
    // item's thread.
    connect(this, &WndIRShow::sig_update, this, [this] { update(); }, Qt::QueuedConnection);
    // Another recording shown may have another size: whatever reads the
    // picture's size reads it again (on this thread, whoever switched).
    connect(this, &WndIRShow::sig_change_player_file, this, &WndIRShow::sig_update_rotate);
    // Every finished analysis file emits both its own signal and the shared sig_save_ended, which
    // is what listeners waiting on any save use.
    connect(&m_ana_saver, &FileSaver::sig_saved, this,
            [this](const QString&, bool saved, const QString& reason) {
                emit sig_ana_info_saved(saved, reason);
                emit sig_save_ended(saved);
            });
    connect(&m_copy_saver, &FileSaver::sig_saved, this, &WndIRShow::sig_picture_copied);
    connect(&m_copy_temp_saver, &FileSaver::sig_saved, this,
            [this](const QString&, bool copied, const QString&) { emit sig_temp_copied(copied); });
    // The kind is taken from the front of m_picture_saves, which begin_picture_save fills before
    // each save. An empty queue is treated as PictureAs. PictureOwn tells the source whether its
    // own file was written; a snapshot frees its reserved name and goes through the failure
    // de-duplication in snapshot_ended.
    connect(&m_picture_saver, &FileSaver::sig_saved, this,
            [this](const QString& path, bool saved, const QString& reason) {
                // The saver ends its saves in the order begun.
                const PictureSave kind = m_picture_saves.isEmpty() ? PictureAs : m_picture_saves.takeFirst();
                if (kind == PictureOwn && m_ir != nullptr) m_ir->own_save_ended(saved);
                if (kind == PictureSnapshot) {
                    snapshot_names::release(path);
                    snapshot_ended(path, saved, reason);
                }
                emit sig_picture_saved(saved, reason, kind, path);
                emit sig_save_ended(saved);
            });
    // Relies on print_report having appended one outcome for each report it starts. A refused
    // report keeps the previous m_report_path, so open_report still opens the last report that was
    // attempted. Only kWritten counts as a successful save.
    connect(&m_report_saver, &FileSaver::sig_saved, this,
            [this](const QString& path, bool, const QString& reason) {
                // The saver ends its reports in the order begun.
                const std::shared_ptr<PictureReportOutcome> outcome = m_report_outcomes.takeFirst();
                m_report_template = outcome->template_path;
                m_report_cut_values = outcome->cut_values;
                if (outcome->result != PictureReport::kRefused) m_report_path = path;
                emit sig_report_saved(outcome->result, reason, path);
                emit sig_save_ended(outcome->result == PictureReport::kWritten);
            });
}

// The gate closes first so that nothing routed through it reaches this item while the source is
// being torn down. Only then is the source deleted.
WndIRShow::~WndIRShow()
{
    m_gate->close();
    delete m_ir;
    m_ir = nullptr;
    heap_return::after_window_closed();
}

// The raw frame handle that every thermframe_* call in this file takes; it is null when there is
// no source.
void* WndIRShow::frame() const { return m_ir != nullptr ? m_ir->get_ir_data() : nullptr; }

int WndIRShow::n_pixel_width() const { return m_ir != nullptr ? m_ir->get_ir_width() : 0; }
int WndIRShow::n_pixel_height() const { return m_ir != nullptr ? m_ir->get_ir_height() : 0; }

int WndIRShow::ana_id(void* handle) const { return analysis_ids().id_of(handle); }

// An id resolves only while its handle is still valid in the current frame, so an id kept from
// before a delete or a reload yields null instead of a dangling handle.
void* WndIRShow::ana_from_id(int id) const
{
    void* handle = analysis_ids().handle_of(id);
    return handle != nullptr && thermframe_ana_is_valid(frame(), handle) ? handle : nullptr;
}

void WndIRShow::notify_cur_ana(void* handle) { emit sig_update_cur_ana(ana_id(handle)); }

void WndIRShow::paint(QPainter* painter)
{
    // A camera that has sent no valid frame, or is away, has no picture.
    if (m_ir != nullptr && m_ir->has_picture()) {
        m_ir->paint(painter);
    }
}

// On any failure (no source, no picture, no window, or no rendered image), the old node is deleted
// and null is returned, so a stale picture never stays on screen. The cast is sound because this
// method is the only place that creates the item's node.
QSGNode* WndIRShow::updatePaintNode(QSGNode* old_node, UpdatePaintNodeData*)
{
    QImage shown;
    if (m_ir == nullptr || !m_ir->has_picture() || window() == nullptr || !m_ir->render_shown(shown) ||
        shown.isNull()) {
        delete old_node;
        return nullptr;
    }
    auto* node = old_node != nullptr ? static_cast<ShownPictureNode*>(old_node) : new ShownPictureNode;
    node->show(window(), shown);
    return node;
}

// Keeps the source's drawing size equal to the item's size, truncated to whole pixels, before the
// base class handles the change and a repaint is requested.
void WndIRShow::geometryChanged(const QRectF& new_geometry, const QRectF& old_geometry)
{
    if (m_ir != nullptr) {
        m_ir->set_show_size(static_cast<int>(new_geometry.width()), static_cast<int>(new_geometry.height()));
    }
    QQuickItem::geometryChanged(new_geometry, old_geometry);
    update();
}

// Only the first successful call picks the source: 1 creates a still image, 2 a player and 3 a
// network camera. Later calls return true without changing the type, even if n_type differs, and
// any other value fails. Only sig_frames_stopped is relayed from the source.
bool WndIRShow::init_wnd(int n_type)
{
    if (m_ir != nullptr) {
        return true;
    }
    switch (n_type) {
    case 1:
        m_ir = new IRImage(this);
        break;
    case 2:
        m_ir = new IRPlayer(this);
        break;
    case 3:
        m_ir = new IRNetDevice(this);
        break;
    default:
        return false;
    }
    connect(m_ir, &IRBase::sig_frames_stopped, this, &WndIRShow::sig_frames_stopped);
    return true;
}

// With no source there is nothing running, so this counts as stopped.
bool WndIRShow::stop_frames() { return m_ir == nullptr || m_ir->stop_frames(); }

bool WndIRShow::open_net_device(const QString& str_sn, const QString& str_ip, const QString& str_discover_mac,
                                int n_id_ir)
{
    // After a successful open, the source learns the current item size and readers of the picture
    // size are told to read it again, before the first repaint.
    if (m_ir == nullptr || !m_ir->open_net_device(str_sn, str_ip, str_discover_mac, n_id_ir)) {
        return false;
    }
    m_ir->set_show_size(static_cast<int>(width()), static_cast<int>(height()));
    emit sig_update_rotate();
    repaint();
    return true;
}

bool WndIRShow::b_waiting_frames() const
{
    return m_ir != nullptr && m_ir->is_waiting_for_frames();
}

// Only a network camera has a last frame time; every other case, including a camera with no frame
// yet, gives an empty string.
QString WndIRShow::str_last_frame_time() const
{
    auto* camera = qobject_cast<IRNetDevice*>(m_ir);
    const QDateTime at = camera != nullptr ? camera->last_frame_time() : QDateTime();
    return at.isValid() ? at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QString();
}

// Works only on an existing camera source, whose open_stream reuses the stream it is handed. Any
// other source type returns false.
bool WndIRShow::reopen_net_device(const QString& sn, const QString& ip, const QString& mac, void* stream)
{
    auto* camera = qobject_cast<IRNetDevice*>(m_ir);
    if (camera == nullptr || !camera->open_stream(sn, ip, mac, stream)) {
        return false;
    }
    camera->set_show_size(static_cast<int>(width()), static_cast<int>(height()));
    // The camera found again may send another size.
    emit sig_update_rotate();
    repaint();
    return true;
}

void WndIRShow::set_reconnect(WndIRReconnect* reconnect)
{
    m_reconnect = reconnect;
}

// Does nothing until set_reconnect has been given a non-null helper.
void WndIRShow::start_reconnect(void* stream, const QString& ip, const QString& sn, const QString& mac)
{
    if (m_reconnect != nullptr) {
        m_reconnect->start_reconnect(stream, ip, sn, mac);
    }
}

bool WndIRShow::is_connected() { return m_ir != nullptr && m_ir->is_connected(); }

int WndIRShow::get_len_adjust_method()
{
    auto* camera = qobject_cast<IRNetDevice*>(m_ir);
    return camera != nullptr ? camera->len_adjust_method() : 0;
}

bool WndIRShow::get_ir_support_len_pos()
{
    auto* camera = qobject_cast<IRNetDevice*>(m_ir);
    return camera != nullptr && camera->supports_len_pos();
}
bool WndIRShow::temperature_correct() { return m_ir != nullptr && m_ir->temperature_correct(); }
int WndIRShow::get_len_pos() { return m_ir != nullptr ? m_ir->get_len_pos() : 0; }
// The range check keeps the cast to uint16_t from wrapping. For example, 70000 returns false
// without ever reaching the source.
bool WndIRShow::set_len_pos(int n_pos)
{
    return m_ir != nullptr && n_pos >= 0 && n_pos <= 0xffff && m_ir->set_len_pos(static_cast<uint16_t>(n_pos));
}
bool WndIRShow::motor_forward() { return m_ir != nullptr && m_ir->motor_forward(); }
bool WndIRShow::motor_reverse() { return m_ir != nullptr && m_ir->motor_reverse(); }
bool WndIRShow::motor_stop() { return m_ir != nullptr && m_ir->motor_stop(); }
bool WndIRShow::zoom_motor_forward() { return m_ir != nullptr && m_ir->zoom_motor_forward(); }
bool WndIRShow::zoom_motor_reverse() { return m_ir != nullptr && m_ir->zoom_motor_reverse(); }
bool WndIRShow::zoom_motor_stop() { return m_ir != nullptr && m_ir->zoom_motor_stop(); }

bool WndIRShow::open_file(const QString& str_file_path)
{
    if (m_ir == nullptr || !m_ir->open_file(local_path_from_qml(str_file_path))) {
        return false;
    }
    m_ir->set_show_size(static_cast<int>(width()), static_cast<int>(height()));
    emit sig_update_rotate();
    repaint();
    return true;
}

bool WndIRShow::set_wnd_index(int n_index)
{
    if (m_ir == nullptr) return false;
    m_ir->set_wnd_index(n_index);
    return true;
}

bool WndIRShow::set_wnd_type_index(int n_index)
{
    if (m_ir == nullptr) return false;
    m_ir->set_wnd_type_index(n_index);
    return true;
}

bool WndIRShow::add_null() { return m_ir != nullptr && m_ir->add_null(); }
// Only points, lines and rectangles pass through named_as_drawn here. Also, named_as_drawn renames
// shapes whether or not the add itself succeeded.
bool WndIRShow::add_point() { return m_ir != nullptr && named_as_drawn(m_ir->add_point()); }
bool WndIRShow::add_line() { return m_ir != nullptr && named_as_drawn(m_ir->add_line()); }
bool WndIRShow::add_rect() { return m_ir != nullptr && named_as_drawn(m_ir->add_rect()); }
bool WndIRShow::add_ellipse() { return m_ir != nullptr && m_ir->add_ellipse(); }
bool WndIRShow::add_poly() { return m_ir != nullptr && m_ir->add_poly(); }
bool WndIRShow::add_polyline() { return m_ir != nullptr && m_ir->add_polyline(); }

bool WndIRShow::delete_ana()
{
    if (m_ir == nullptr || !m_ir->delete_ana()) return false;
    // The id 0 tells QML that no analysis is current any more.
    emit sig_update_cur_ana(0);
    repaint();
    return true;
}

bool WndIRShow::delete_all_ana()
{
    if (m_ir == nullptr || !m_ir->delete_all_ana()) return false;
    emit sig_update_cur_ana(0);
    repaint();
    return true;
}

bool WndIRShow::save_image_to_file()
{
    // Saves back to the source's own file path. The result is matched in the constructor's handler
    // as PictureOwn.
    return m_ir != nullptr && begin_picture_save(PictureOwn, m_ir->get_file_path(), m_ir->prepare_image_to_file());
}
bool WndIRShow::has_unsaved_changes() { return m_ir != nullptr && m_ir->has_unsaved_changes(); }
bool WndIRShow::save_unsaved_changes() { return m_ir != nullptr && m_ir->save_unsaved_changes(); }
// With no source there are no changes to keep, so this reports success.
bool WndIRShow::keep_unsaved_changes() { return m_ir == nullptr || m_ir->keep_unsaved_changes(); }
bool WndIRShow::save_image_to_png() { return m_ir != nullptr && m_ir->save_image_to_png(); }

bool WndIRShow::save_as_image_to_file(const QString& str_new_file_path)
{
    const QString path = local_path_from_qml(str_new_file_path);
    return m_ir != nullptr && begin_picture_save(PictureAs, path, m_ir->prepare_as_image_to_file(path));
}

bool WndIRShow::save_as_sgcc_image_to_file(const QString& str_new_file_path)
{
    const QString path = local_path_from_qml(str_new_file_path);
    return m_ir != nullptr && begin_picture_save(PictureSgcc, path, m_ir->prepare_as_sgcc_image_to_file(path));
}

// Takes ownership of prepared. It is freed here when the path is empty; otherwise it moves into
// the saver's task, which writes it. The kind is queued before the save starts so that the
// sig_saved handler pops the matching kind. A true result means the save was queued, not that it
// was written.
bool WndIRShow::begin_picture_save(PictureSave kind, const QString& path, void* prepared)
{
    if (prepared == nullptr) return false;
    if (path.isEmpty()) {
        markpen_free_prepared(prepared);
        return false;
    }
    m_picture_saves.append(kind);
    m_picture_saver.save(path, [path, prepared]() mutable {
        return markpen_write_prepared_w(prepared, path.toStdWString());
    });
    return true;
}

// The key is the folder plus the text after the reason's last ": ". For example, path
// "/a/b/s1.jpg" with reason "open /a/b/s1.jpg: Permission denied" gives "/a/b", a newline, then "
// Permission denied". The signal fires only when the key differs from the last one, so a run of
// equal outcomes is reported once.
void WndIRShow::snapshot_ended(const QString& path, bool saved, const QString& reason)
{
    // The reason may name the snapshot, whose name changes each second:
    // its folder and the system's words count.
    const QString failure =
        saved ? QString() : path.left(path.lastIndexOf('/')) + '\n' + reason.mid(reason.lastIndexOf(": ") + 1);
    if (failure == m_snapshot_failure) return;
    m_snapshot_failure = failure;
    emit sig_snapshot_saved(saved, reason);
}

// Balances the count of snapshots being written that is_saving reads, then reports the result the
// same way as a snapshot that went through the picture saver.
void WndIRShow::snapshot_written(const QString& path, bool saved, const QString& reason)
{
    --m_snapshots_writing;
    snapshot_ended(path, saved, reason);
    emit sig_save_ended(saved);
}

// True while any saver is busy, any snapshot is still pending, or the source reports a save of its
// own.
bool WndIRShow::is_saving() const
{
    return m_picture_saver.is_saving() || m_report_saver.is_saving() || m_ana_saver.is_saving() ||
           m_snapshots_writing.load() > 0 || (m_ir != nullptr && m_ir->is_saving());
}

void WndIRShow::ask_save_refusal(const QString& str_file_path)
{
    // An empty path means the source's own file. The check runs through m_save_refusal, and an
    // empty path yields an empty reason.
    const QString path = str_file_path.isEmpty() && m_ir != nullptr ? m_ir->get_file_path() : local_path_from_qml(str_file_path);
    m_save_refusal.ask([path] { return path.isEmpty() ? QString() : shown_text::save_refusal(path); });
}

bool WndIRShow::move_ana_position(int n_type)
{
    if (m_ir == nullptr || !m_ir->move_ana_position(n_type)) return false;
    // Moving an object changes its temperatures, so their display is refreshed as well as the
    // picture.
    emit sig_update_ana_temp_info();
    repaint();
    return true;
}

bool WndIRShow::save_ana_info_to_file(const QString& str_file_path)
{
    const QString path = local_path_from_qml(str_file_path);
    AnaInfoFile file;
    // The analysis information is gathered now, on this thread; the saver's task writes its own
    // copy, so later edits do not reach the file.
    if (m_ir == nullptr || path.isEmpty() || !m_ir->get_ana_info(file)) return false;
    m_ana_saver.save(path, [path, file] { return ana_info_file::write(path, file); });
    return true;
}

bool WndIRShow::load_ana_info_from_file(const QString& str_file_path)
{
    if (m_ir == nullptr || !m_ir->load_ana_info_from_file(local_path_from_qml(str_file_path))) return false;
    repaint();
    return true;
}

bool WndIRShow::copy_image_to_clipboard() { return m_ir != nullptr && m_ir->copy_image_to_clipboard(); }

bool WndIRShow::set_enable_imaging_blur(bool b_enable)
{
    if (m_ir == nullptr) return false;
    // Returns true even when the setting stayed the same; a repaint happens only when the source
    // reports a change.
    if (m_ir->set_image_process(b_enable)) repaint();
    return true;
}

bool WndIRShow::is_imaging_blur() const
{
    return m_ir != nullptr && m_ir->image_process();
}

bool WndIRShow::set_ana_alias(const QString& str_alias)
{
    if (m_ir == nullptr || !m_ir->set_ana_alias(str_alias)) return false;
    repaint();
    return true;
}

bool WndIRShow::set_ana_property(const QJsonObject& json_info)
{
    if (m_ir == nullptr || !m_ir->set_ana_property(json_info)) return false;
    repaint();
    return true;
}

bool WndIRShow::set_ir_property(const QJsonObject& json_info)
{
    if (m_ir == nullptr || !m_ir->set_ir_property(json_info)) return false;
    repaint();
    return true;
}

QString WndIRShow::get_ana_alias() { return m_ir != nullptr ? m_ir->get_ana_alias() : QString(); }

bool WndIRShow::load_ana_from_string(const QString& str_anas)
{
    // The frame is read before the analyses are cleared, and new objects are added into that same
    // frame.
    void* doc = frame();
    if (m_ir == nullptr) return false;
    const QJsonArray array = QJsonDocument::fromJson(str_anas.toUtf8()).array();
    // Through the source, so that nothing keeps pointing at a deleted object.
    m_ir->delete_all_ana();
    for (const QJsonValue& value : array) {
        const QJsonObject item = value.toObject();
        const std::string text = item.value("ana_str").toString().toStdString();
        void* ana = nullptr;
        // Entries with no ana_str, or that the frame rejects, are skipped silently. The call still
        // returns true. An alias is set only on an object that was actually added.
        if (!text.empty() && thermframe_add_ana(doc, text, ana) && ana != nullptr) {
            thermframe_ana_set_alias(ana, item.value("ana_alias").toString().toStdString());
        }
    }
    repaint();
    return true;
}

// Returns result unchanged, so that callers can wrap any add call in it.
bool WndIRShow::named_as_drawn(bool result)
{
    // An object ends its drawing in the call before (a new shape's button
    // completes the one still open, a release completes a drag).
    if (m_rule_aliases) {
        use_rule_aliases();
    }
    return result;
}

// For each object whose alias differs from its rule form, tries the rule form first, then the
// alias's first letter followed by 01, 02, and so on up to 99, taking the first free name. If none
// of these is free, the alias stays as it was. Objects are renamed one at a time, so each rename
// affects which names are free for later objects.
void WndIRShow::use_rule_aliases()
{
    void* doc = frame();
    if (doc == nullptr) return;
    for (AnaType type : kListOrder) {
        int32_t count = 0;
        thermframe_get_anas_count(doc, type, count);
        for (int32_t i = 0; i < count; ++i) {
            void* ana = nullptr;
            void* taken = nullptr;
            std::string alias;
            if (!thermframe_get_ana(doc, type, i, ana) || ana == nullptr || !thermframe_ana_get_alias(ana, alias)) {
                continue;
            }
            const QString name = QString::fromStdString(alias);
            const QString form = warning_formula::rule_form(name);
            if (form == name) continue;
            // A name is free when no other object holds it in either form:
            // a formula reads R1 and R01 as one object.
            const auto free = [&](const QString& candidate) {
                const QString other = warning_formula::other_rule_alias(candidate);
                return !thermframe_get_ana_handle_from_alias(doc, candidate.toStdString(), taken) &&
                       (other.isEmpty() || other == name ||
                        !thermframe_get_ana_handle_from_alias(doc, other.toStdString(), taken));
            };
            QString target = form;
            for (int n = 1; n <= 99 && !free(target); ++n) {
                target = name.left(1) + QString::asprintf("%02d", n);
            }
            if (free(target)) {
                thermframe_ana_set_alias(ana, target.toStdString());
            }
        }
    }
    repaint();
}

// With no analyses this returns an empty string rather than "[]".
QString WndIRShow::get_anas_json()
{
    const QJsonArray array = frame_anas::listed(frame());
    return array.isEmpty() ? QString() : QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// The std::map sorts entries by alias, and emplace keeps the first item for a repeated alias, so
// later objects with the same alias are dropped from the result.
QJsonArray WndIRShow::get_all_anas_json()
{
    const QJsonArray listed = QJsonDocument::fromJson(get_anas_json().toUtf8()).array();
    std::map<QString, QJsonObject> by_alias;
    for (const QJsonValue& value : listed) {
        const QJsonObject item = value.toObject();
        by_alias.emplace(item.value("ana_alias").toString(), item);
    }
    QJsonArray array;
    for (const auto& entry : by_alias) array.append(entry.second);
    return array;
}

bool WndIRShow::begin_copy_to_path(const QString& str_path_no_ext)
{
    // Only a still picture is copied.
    const auto* image = dynamic_cast<const IRImage*>(m_ir);
    // The copy keeps the source's extension: base "/out/x" with source "/in/a.jpg" writes
    // "/out/x.jpg". A copy that is still running refuses a new one.
    const QString source = image != nullptr ? image->get_file_path() : QString();
    const QString base = local_path_from_qml(str_path_no_ext);
    if (source.isEmpty() || base.isEmpty() || m_copy_saver.is_saving()) return false;
    m_copy_saver.save(
        base + '.' + QFileInfo(source).suffix(),
        [source, base] { return !IRImage::copy_file_to(source, base).isEmpty(); },
        [](const QString& path) { return shown_text::save_refusal_making_folders(path); });
    return true;
}

int WndIRShow::get_imaging_algorithm_mode() { return m_ir != nullptr ? m_ir->get_imaging_algorithm_mode() : 0; }

bool WndIRShow::set_imaging_algorithm_mode(int n_mode)
{
    if (m_ir == nullptr || !m_ir->set_imaging_algorithm_mode(n_mode)) return false;
    repaint();
    return true;
}

QJsonObject WndIRShow::get_sensor_temp() { return m_ir != nullptr ? m_ir->get_sensor_temp() : QJsonObject(); }
QJsonObject WndIRShow::get_ir_property() { return m_ir != nullptr ? m_ir->get_ir_property() : QJsonObject(); }
QJsonObject WndIRShow::get_ir_temp_info() { return m_ir != nullptr ? m_ir->get_ir_temp_info() : QJsonObject(); }
QJsonObject WndIRShow::get_ir_param_info() { return m_ir != nullptr ? m_ir->get_ir_param_info() : QJsonObject(); }
QJsonObject WndIRShow::get_cur_ana_property() { return m_ir != nullptr ? m_ir->get_cur_ana_property() : QJsonObject(); }
QJsonObject WndIRShow::get_cur_ana_temp_info() { return m_ir != nullptr ? m_ir->get_cur_ana_temp_info() : QJsonObject(); }
QJsonObject WndIRShow::get_cur_ana_param_info() { return m_ir != nullptr ? m_ir->get_cur_ana_param_info() : QJsonObject(); }

// Returns 0 when there is no source, no selected analysis, or the palette cannot be read.
int WndIRShow::get_cur_ana_palette()
{
    void* ana = nullptr;
    PALETTE palette = PAL_IRON;
    if (m_ir == nullptr || !thermframe_get_select_ana(frame(), ana) || ana == nullptr ||
        !thermframe_ana_get_palette(ana, palette)) {
        return 0;
    }
    return palette;
}

// Returns -1 when there is no source or no report could be prepared; otherwise it returns
// kReportSaving, and the result arrives later through sig_report_saved. The outcome is queued
// before the save so that the constructor's handler can pair them.
int WndIRShow::print_report(const QString& str_report_path)
{
    if (m_ir == nullptr) return -1;
    const QString path = local_path_from_qml(str_report_path);
    const std::shared_ptr<PictureReport> report = m_ir->prepare_report(path);
    if (report == nullptr) return -1;
    auto outcome = std::make_shared<PictureReportOutcome>();
    m_report_outcomes.append(outcome);
    m_report_saver.save(
        path, [report, outcome] { return report->build(*outcome); },
        [outcome](const QString&) { return outcome->save_failure; });
    return kReportSaving;
}

// Opens the path of the last report that was not refused. Nothing happens before one exists.
void WndIRShow::open_report()
{
    if (m_report_path.isEmpty()) return;
    open_with_desktop(m_report_path, this, [this](const QString& where) { emit sig_report_not_opened(where); });
}
QString WndIRShow::get_report_template() { return m_report_template; }
QString WndIRShow::get_report_cut_note() { return report_cut_note(m_report_cut_values); }
bool WndIRShow::is_show_normal_image() { return m_ir != nullptr && m_ir->is_normal_image(); }
bool WndIRShow::is_sgcc_image() { return m_ir != nullptr && m_ir->is_sgcc_image(); }
bool WndIRShow::is_recording_sound()
{
    auto* picture = qobject_cast<IRImage*>(m_ir);
    return picture != nullptr && picture->audio_tool().is_recording();
}
int WndIRShow::sound_record_failure()
{
    auto* picture = qobject_cast<IRImage*>(m_ir);
    // A source that is not a still image reports kRecordStarted, the value that carries no
    // failure.
    return picture != nullptr ? picture->audio_tool().record_failure() : AudioTool::kRecordStarted;
}
bool WndIRShow::is_wait_cold() { return m_ir != nullptr && m_ir->is_wait_cold(); }

bool WndIRShow::set_paint_wnd_size(int n_width, int n_height)
{
    // Sets the drawing size directly, with no repaint and no change to the item's own geometry.
    return m_ir != nullptr && m_ir->set_show_size(n_width, n_height);
}

bool WndIRShow::rorate_90_degrees(bool b_clockwise)
{
    if (m_ir == nullptr || !m_ir->rorate_90_degrees(b_clockwise)) return false;
    repaint();
    return true;
}

QJsonArray WndIRShow::get_array_len_type() { return m_ir != nullptr ? m_ir->get_array_len_type() : QJsonArray(); }

QJsonArray WndIRShow::get_array_meas_range(int n_len_type)
{
    return m_ir != nullptr ? m_ir->get_array_meas_range(n_len_type) : QJsonArray();
}

QString WndIRShow::get_record_settings_key() const
{
    const auto* camera = dynamic_cast<const IRNetDevice*>(m_ir);
    return camera != nullptr ? camera->record_settings_key() : QString();
}
bool WndIRShow::start_capture() { return m_ir != nullptr && m_ir->start_capture(); }

void WndIRShow::stop_capture()
{
    if (m_ir != nullptr) {
        m_ir->stop_capture();
    }
}
// Returns library ids for the handles, or 0 when there is no source.
int WndIRShow::get_ir_handle() { return m_ir != nullptr ? library_ids().id_of(m_ir->get_ir_handle()) : 0; }
int WndIRShow::get_ir_paint_handle() { return m_ir != nullptr ? library_ids().id_of(m_ir->get_ir_paint()) : 0; }
int WndIRShow::get_ir_data_handle() { return m_ir != nullptr ? library_ids().id_of(frame()) : 0; }
QString WndIRShow::get_file_path() { return m_ir != nullptr ? m_ir->get_file_path() : QString(); }

// --- Copying temperatures -----------------------------------------------------------------------

QJsonArray WndIRShow::get_copy_temp_ana_info()
{
    // The first entry, with id 0, stands for the whole picture. copy_temp turns id 0 into an empty
    // item.
    QJsonArray array;
    void* doc = frame();
    if (m_ir == nullptr || doc == nullptr) return array;
    array.append(QJsonObject{{"h_ana", 0}, {"name", tr("Infrared overall temperature")}});
    // Types are listed in this order, which differs from kListOrder. An object whose alias cannot
    // be read is still listed, with only the suffix as its name.
    for (AnaType type : {ANA_POINT, ANA_LINE, ANA_ELLIPSE, ANA_RECT, ANA_POLYGON, ANA_POLYLINE}) {
        int32_t count = 0;
        thermframe_get_anas_count(doc, type, count);
        for (int32_t i = 0; i < count; ++i) {
            void* ana = nullptr;
            std::string alias;
            if (!thermframe_get_ana(doc, type, i, ana) || ana == nullptr) continue;
            thermframe_ana_get_alias(ana, alias);
            array.append(QJsonObject{{"h_ana", ana_id(ana)},
                                     {"name", QString::fromStdString(alias) + tr(" temperature")}});
        }
    }
    return array;
}

bool WndIRShow::copy_temp(const QVariantList& arr)
{
    void* doc = frame();
    if (m_ir == nullptr || doc == nullptr) return false;
    QStringList items;
    for (const QVariant& value : arr) {
        // Id 0 adds an empty item for the whole picture. An id that no longer resolves adds
        // nothing, so items can be shorter than arr.
        const int id = value.toInt();
        if (id == 0) {
            items.append(QString());
            continue;
        }
        std::string text;
        void* ana = ana_from_id(id);
        if (ana != nullptr && thermframe_get_ana_str_from_handle(doc, ana, text)) {
            items.append(QString::fromStdString(text));
        }
    }
    auto job = std::make_shared<CopyTempJob>();
    // For an image in that format, the temperatures are gathered here, from the live frame.
    // Otherwise only the snapshot is prepared now, and the rest is built on the saver.
    if (m_ir->is_sgcc_image()) {
        job->gathered = IRCopyTemp::gather(items, doc);
    } else {
        // The analyses and parameters as shown go through a snapshot of the
        // picture, which is loaded again the way the file reader sees it;
        // both happen on the saver, from the picture drawn here.
        job->picture = m_ir->prepare_as_image_to_file(QStringLiteral("snap_ir.jpg"));
        if (job->picture == nullptr) return false;
    }
    job->items = items;
    job->folder = source_settings::config_folder();
    job->asked = IRCopyTemp::ask_copy();
    // The config folder is the target handed to the saver. The job's failure text is what gets
    // reported if it refuses.
    m_copy_temp_saver.save(
        job->folder, [job] { return job->build(); }, [job](const QString&) { return job->failure; });
    return true;
}

// --- Companion items ----------------------------------------------------------------------------

void WndIRShow::set_line_chart(WndChartLine* chart)
{
    // The chart knows its view before the source hands it the analyses.
    if (chart != nullptr) chart->set_ir_wnd(this);
    if (m_ir != nullptr) m_ir->set_line_chart(chart);
}

void WndIRShow::set_area_chart(WndChartArea* chart)
{
    // The chart knows its view before the source hands it the analyses.
    if (chart != nullptr) chart->set_ir_wnd(this);
    if (m_ir != nullptr) m_ir->set_area_chart(chart);
}

void WndIRShow::set_palette_wnd(WndIRPalette* palette)
{
    // Unlike the charts, the source receives the palette before the palette learns its view.
    if (m_ir != nullptr) m_ir->set_palette_wnd(palette);
    if (palette != nullptr) palette->set_ir_wnd(this);
}

void WndIRShow::set_table_ir_temp(WndTableIRTemp* table) { if (m_ir != nullptr) m_ir->set_table_ir_temp(table); }
void WndIRShow::set_simple_table_ir_temp(WndTableIRTempSimplified* table) { if (m_ir != nullptr) m_ir->set_simple_table_ir_temp(table); }
void WndIRShow::set_wnd_isotherm(WndIRIsotherm* isotherm) { if (m_ir != nullptr) m_ir->set_wnd_isotherm(isotherm); }
void WndIRShow::set_video_edit_wnd(WndVideoEdit* edit) { if (m_ir != nullptr) m_ir->set_video_edit_wnd(edit); }

// --- Mouse and hover ------------------------------------------------------------------------------

void WndIRShow::mousePressEvent(QMouseEvent* event)
{
    if (m_ir == nullptr) {
        return;
    }
    // Takes focus so that later key and input method events reach this item.
    forceActiveFocus();
    const int x = event->pos().x();
    const int y = event->pos().y();
    if (event->button() == Qt::LeftButton) {
        m_ir->mouse_down(x, y);
        repaint();
    } else if (event->button() == Qt::RightButton) {
        // A right click ends any drawing mode and unchecks the toolbar's shape buttons before
        // looking for an object under the pointer.
        m_ir->add_null();
        emit sig_toolbar_ir_unchecked_ana_btn();
        uint16_t px = 0, py = 0;
        // The trend menu is offered only for sources whose ir_type is above 1, and only when the
        // click maps into the picture and hits an object.
        if (m_ir->ir_type() > 1 && to_picture_point(x, y, px, py)) {
            AnaType type = ANA_ALL;
            void* ana = nullptr;
            if (thermframe_get_hit_ana(frame(), px, py, type, ana) && ana != nullptr) {
                emit sig_show_trend_chart_menu(get_ir_handle(), ana_id(ana), type == ANA_POINT);
            }
        }
    }
    event->accept();
}

void WndIRShow::mouseMoveEvent(QMouseEvent* event)
{
    if (m_ir == nullptr) {
        return;
    }
    const int w = static_cast<int>(width());
    const int h = static_cast<int>(height());
    // Clamps the pointer into the item, so a drag that leaves it keeps working at the edge. With a
    // width of 640, x = 700 becomes 639 and x = -5 becomes 0.
    const int x = std::max(0, std::min(event->pos().x(), w - 1));
    const int y = std::max(0, std::min(event->pos().y(), h - 1));
    m_ir->mouse_move(x, y);
    repaint();
}

void WndIRShow::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a left release ends the press that mousePressEvent began; other buttons are ignored.
    if (m_ir == nullptr || event->button() != Qt::LeftButton) {
        return;
    }
    m_ir->mouse_up(event->pos().x(), event->pos().y());
    named_as_drawn(true);
    repaint();
}

void WndIRShow::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_ir == nullptr) {
        return;
    }
    // Renaming follows the source's double-click handling, in the same way as it follows a
    // release.
    m_ir->mouse_double_clicked(event->pos().x(), event->pos().y());
    named_as_drawn(true);
}

void WndIRShow::hoverEnterEvent(QHoverEvent* event)
{
    // The cross cursor is the default until update_cursor finds an object under the pointer.
    setCursor(Qt::CrossCursor);
    QQuickItem::hoverEnterEvent(event);
}

void WndIRShow::hoverMoveEvent(QHoverEvent* event)
{
    if (m_ir == nullptr) {
        return;
    }
    const int x = event->pos().x();
    const int y = event->pos().y();
    m_ir->mouse_move(x, y);
    const QString text = m_ir->get_mouse_temp_text(x, y);
    // An empty text leaves the previous tooltip as it was.
    if (!text.isEmpty()) {
        emit sig_update_temp_tooltip(x, y, text);
    }
    bool adding = false;
    // While a shape is being added, the picture is repainted to follow the pointer. Otherwise the
    // cursor is updated to show what the pointer would grab.
    markpen_has_added_ana(m_ir->get_ir_paint(), adding);
    if (adding) {
        repaint();
    } else {
        update_cursor(x, y);
    }
}

bool WndIRShow::to_picture_point(int x, int y, uint16_t& px, uint16_t& py) const
{
    // 640 by 480 is used if the frame does not give its show resolution. A zero size on either
    // side, or a negative pointer position, makes the mapping fail.
    uint16_t w = 640, h = 480, ww = 0, wh = 0;
    if (m_ir == nullptr || x < 0 || y < 0) return false;
    thermframe_get_show_resolution(frame(), w, h);
    if (!markpen_get_wnd_size(m_ir->get_ir_paint(), ww, wh) || ww == 0 || wh == 0 || w == 0 || h == 0) {
        return false;
    }
    // Scales with 64-bit arithmetic and clamps to the last pixel. With w = 640 and ww = 1280, x =
    // 1279 gives 640 * 1279 / 1280 = 639.5, truncated to 639.
    px = static_cast<uint16_t>(std::min<int64_t>(static_cast<int64_t>(w) * x / ww, w - 1));
    py = static_cast<uint16_t>(std::min<int64_t>(static_cast<int64_t>(h) * y / wh, h - 1));
    // The point is then converted by the frame from shown coordinates to absolute ones, and the
    // result reports whether that conversion succeeded.
    return thermframe_pt_direction_to_abs(frame(), px, py);
}

void WndIRShow::update_cursor(int x, int y)
{
    uint16_t px = 0, py = 0;
    if (!to_picture_point(x, y, px, py)) return;
    RotationAngle rotation = ROTATION_NONE;
    // An unreadable rotation counts as none, so the unrotated cursors are used.
    if (!thermframe_get_rotation_angle(frame(), rotation)) rotation = ROTATION_NONE;
    AnaType code = ANA_ALL;
    std::string text;
    // When no object is hit, the cursor is left as it was.
    if (!thermframe_get_hit_ana_str(frame(), px, py, code, text)) return;
    setCursor(cursor_for_hit_code(code, rotation));
}
