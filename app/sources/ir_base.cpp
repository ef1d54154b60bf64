#include "sources/ir_base.h"

#include "alarms/warning_condition.h"
#include "charts/wnd_chart_area.h"
#include "charts/wnd_chart_line.h"
#include "markpen.h"
#include "reports/picture_report.h"
#include "shell/shown_text.h"
#include "shell/system_reason.h"
#include "sources/device_teardowns.h"
#include "sources/handle_ids.h"
#include "sources/line_colour.h"
#include "sources/snapshot_names.h"
#include "sources/source_settings.h"
#include "thermframe.h"
#include "views/sound_devices.h"
#include "views/wnd_ir_companions.h"
#include "views/wnd_ir_show.h"

#include <QClipboard>
#include <QColor>
#include <QGuiApplication>
#include <QPixmap>
#include <QDateTime>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QPainter>
#include <QThread>
#include <QTimerEvent>

#include <cerrno>
#include <map>
#include <utility>

Q_LOGGING_CATEGORY(lc_source, "pyravue.source")

HandleIds& analysis_ids()
{
    static HandleIds ids;
    return ids;
}

HandleIds& library_ids()
{
    static HandleIds ids;
    return ids;
}

// Outside any namespace, as the resource initialiser requires.
static void init_sounds() { Q_INIT_RESOURCE(pyravue_sounds); }

IRBase::IRBase(WndIRShow* owner) : m_p_wnd_ir_show(owner) {}

IRBase::~IRBase() = default;

bool IRBase::set_image_process(bool on)
{
    if (!thermframe_enable_image_process(get_ir_data(), on)) return false;
    m_b_image_process = on;
    return true;
}

// --- Constant bodies of the virtual interface ------------------------------------------

bool IRBase::draw_frame_info(QPainter*) { return false; }
void IRBase::set_player_progress_bar(WndPlayerProgressBar*) {}
bool IRBase::open_file(const QString&) { return false; }
bool IRBase::open_net_device(const QString&, const QString&, const QString&, int) { return false; }
bool IRBase::save_anas_to_user_data(QJsonObject&) { return false; }
bool IRBase::save_image_to_file() { return false; }
bool IRBase::save_image_to_png() { return false; }
bool IRBase::save_as_image_to_file(const QString&) { return false; }
bool IRBase::save_as_sgcc_image_to_file(const QString&) { return false; }
QString IRBase::copy_to_path(const QString&) { return QString(); }
bool IRBase::set_use_temperature_para(bool) { return false; }
std::unique_ptr<PictureReport> IRBase::prepare_report(const QString&) { return nullptr; }
bool IRBase::fill_report_info(ReportFieldValues&) { return false; }
bool IRBase::add_source_property(QJsonObject&) { return false; }
bool IRBase::set_len_pos(uint16_t) { return false; }
bool IRBase::set_len_and_meas_range(int, int) { return false; }
bool IRBase::add_file(const QString&) { return false; }
bool IRBase::delete_file(const QString&) { return false; }
void IRBase::set_source_property(const QJsonObject&) {}
void IRBase::set_player_mode(int) {}
bool IRBase::swap_file(int, int) { return false; }
bool IRBase::remove_mark(int) { return false; }
int IRBase::insert_mark(const QString&) { return -1; }
bool IRBase::update_mark(int, const QString&) { return false; }

bool IRBase::copy_image_to_clipboard()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) {
        return false;
    }
    if (m_b_normal_image) {
        clipboard->setPixmap(QPixmap::fromImage(m_image_ir));
        return true;
    }
    // The clipboard gets what a saved copy would show, drawn in memory: a
    // click never waits on the disk.
    void* prepared = prepare_clipboard_picture();
    if (prepared == nullptr) {
        return false;
    }
    unsigned int length = 0;
    int width = 0;
    int height = 0;
    QImage picture;
    if (markpen_get_prepared_bits(prepared, nullptr, length, width, height) && width > 0 && height > 0) {
        picture = QImage(width, height, QImage::Format_RGB32);
        if (picture.isNull() || static_cast<qint64>(picture.sizeInBytes()) != static_cast<qint64>(length) ||
            !markpen_get_prepared_bits(prepared, picture.bits(), length, width, height)) {
            picture = QImage();
        }
    }
    markpen_free_prepared(prepared);
    if (picture.isNull()) {
        qCWarning(lc_source) << "the picture could not be drawn for the clipboard";
        return false;
    }
    clipboard->setImage(picture);
    return true;
}

void* IRBase::prepare_clipboard_picture() { return prepare_as_image_to_file(QStringLiteral("clipboard.png")); }

// --- Painting and sizes ---------------------------------------------------------------

namespace {

// The picture is drawn straight into the image the screen shows.
bool render_into(void* painter, QImage& image)
{
    unsigned int length = 0;
    if (painter == nullptr || !markpen_update_into(painter, true, nullptr, length) || length == 0) {
        return false;
    }
    if (static_cast<qint64>(image.sizeInBytes()) < static_cast<qint64>(length)) {
        qCDebug(lc_source) << "Err: ir wnd size ( m_image_ir.byteCount() < dw_len_bits ) ";
        return false;
    }
    return markpen_update_into(painter, true, image.bits(), length);
}

}  // namespace

bool IRBase::render_shown(QImage& shown)
{
    if (m_image_ir.isNull()) {
        return false;
    }
    if (m_b_normal_image) {
        shown = m_image_ir;
        return true;
    }
    // The screen may still hold the last picture: it is never written, the
    // next goes into the spare buffer instead.
    if (!m_image_ir.isDetached()) {
        std::swap(m_image_ir, m_image_spare);
        if (!m_image_ir.isDetached() || m_image_ir.size() != m_image_spare.size()) {
            m_image_ir = QImage(m_image_spare.size(), QImage::Format_RGB32);
        }
    }
    void* paint = get_ir_paint();
    const QSize corner = frame_info_corner();
    if (paint != nullptr) {
        markpen_set_corner_clear(paint, static_cast<uint16_t>(corner.width()), static_cast<uint16_t>(corner.height()));
    }
    if (!render_into(paint, m_image_ir)) {
        return false;
    }
    // A source that writes no frame information opens no painter per frame.
    if (!corner.isEmpty()) {
        QPainter painter(&m_image_ir);
        draw_frame_info(&painter);
        painter.end();
    }
    shown = m_image_ir;
    return true;
}

bool IRBase::paint(QPainter* painter)
{
    QImage shown;
    if (painter == nullptr || !render_shown(shown)) {
        return false;
    }
    painter->drawImage(0, 0, shown);
    return true;
}

bool IRBase::paint_in_rect(QPainter* painter, const QRect& rect)
{
    QImage shown;
    if (painter == nullptr || !render_shown(shown)) {
        return false;
    }
    painter->drawImage(rect, shown);
    return true;
}

bool IRBase::update_image_size()
{
    uint16_t width = 0;
    uint16_t height = 0;
    markpen_get_wnd_size(get_ir_paint(), width, height);
    if (width == 0 || height == 0) {
        return true;
    }
    if (m_image_ir.isNull() || m_image_ir.width() != width || m_image_ir.height() != height) {
        m_image_ir = QImage(width, height, QImage::Format_RGB32);
    }
    return true;
}

bool IRBase::set_show_size(int width, int height)
{
    if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF) {
        return false;
    }
    if (m_b_normal_image) {
        if (!m_image_normal.isNull()) {
            m_image_ir = m_image_normal.scaled(width, height, Qt::IgnoreAspectRatio,
                                               Qt::FastTransformation);
            if (m_image_ir.isNull()) {
                qCDebug(lc_source) << "set_show_size" << width << height;
            }
        }
        return true;
    }
    if (!thermframe_set_wnd_show_resolution(get_ir_data(), static_cast<uint16_t>(width),
                                            static_cast<uint16_t>(height))) {
        return false;
    }
    if (m_image_ir.isNull() || m_image_ir.width() != width || m_image_ir.height() != height) {
        m_image_ir = QImage(width, height, QImage::Format_RGB32);
    }
    return true;
}

bool IRBase::read_ir_size()
{
    uint16_t width = 0;
    uint16_t height = 0;
    if (!thermframe_get_show_resolution(get_ir_data(), width, height)) {
        return false;
    }
    m_n_ir_width = width;
    m_n_ir_height = height;
    return true;
}

// --- Timer and alarms ------------------------------------------------------------------

void IRBase::start_timer()
{
    if (m_n_timer_id < 1) {
        m_n_timer_id = startTimer(500, Qt::CoarseTimer);
    }
}

void IRBase::stop_timer()
{
    if (m_n_timer_id > 0) {
        killTimer(m_n_timer_id);
    }
    // Cleared so that start_timer can start it again.
    m_n_timer_id = 0;
}

void IRBase::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_n_timer_id) {
        return;
    }
    update_warning_sound(apply_ana_warnings());
    show_warning_rows();
    update_frame_rate();
}

void IRBase::show_warning_rows()
{
    QVariantList hits;
    if (m_p_warning_condition != nullptr && m_p_warning_condition->get_hit_condition_index(hits) &&
        m_p_wnd_ir_show != nullptr) {
        QVariantList unevaluable;
        m_p_warning_condition->get_unevaluable_condition_index(unevaluable);
        emit m_p_wnd_ir_show->sig_warning_condition(hits);
        emit m_p_wnd_ir_show->sig_warning_unevaluable(unevaluable);
    }
}

void IRBase::update_warning_sound(bool alarmed)
{
    const bool was_alarmed = m_b_warning_sound_on;
    m_b_warning_sound_on = alarmed;
    if (!alarmed) {
        if (m_sound_warning != nullptr) {
            m_sound_warning->stop();
        }
        return;
    }
    if (m_sound_warning == nullptr) {
        if (m_sound_loading) {
            return;
        }
        // The module's first load reads the disk: off this thread, and the
        // sound starts once it is there if the alarm still holds.
        m_sound_loading = true;
        sound_devices_for(this, [this](SoundDevices* devices) {
            m_sound_loading = false;
            if (devices == nullptr) {
                tell_cannot_sound();
                return;
            }
            if (m_sound_warning != nullptr) {
                return;
            }
            init_sounds();
            m_sound_warning.reset(devices->loop(QStringLiteral(":/sounds/warning.wav")));
            m_sound_warning->set_failed([this] { tell_cannot_sound(); });
            if (m_b_warning_sound_on) {
                m_sound_warning->play();
            }
        });
        return;
    }
    // Started once an alarm begins and looped while it lasts: a sound
    // device that fails is tried (and its failure logged) once an alarm,
    // not at every check.
    if (!was_alarmed) {
        m_sound_warning->play();
    }
}

void IRBase::tell_cannot_sound()
{
    // Said once: the alarm panel keeps it shown.
    if (m_told_cannot_sound) {
        return;
    }
    m_told_cannot_sound = true;
    qCInfo(lc_source) << "the alarm cannot sound";
    if (m_p_wnd_ir_show != nullptr) {
        emit m_p_wnd_ir_show->sig_warning_cannot_sound();
    }
}

bool IRBase::apply_ana_warnings()
{
    if (m_p_warning_condition == nullptr) {
        return false;
    }
    void* frame = get_ir_data();
    std::map<void*, int> anas;
    if (!m_p_warning_condition->get_warning_anas(anas) && !anas.empty()) {
        return false;
    }
    thermframe_ana_clear_warning(frame);
    bool marked = false;
    for (const auto& entry : anas) {
        if (!thermframe_ana_is_valid(frame, entry.first)) {
            continue;
        }
        thermframe_ana_set_warning(entry.first, true);
        const QColor colour(source_settings::warning_color(entry.second));
        thermframe_ana_set_warning_line_clr(entry.first, to_stored_colour(colour));
        thermframe_ana_add_warning_count(frame);
        marked = true;
    }
    // The painter draws a warned object in its alarm colour on even counts
    // only and in its own colour on odd ones; an object keeps the alarm
    // colour for as long as its condition holds, so the count stays even.
    uint32_t count = 0;
    if (marked && thermframe_ana_get_warning_count(frame, count) && count % 2 != 0) {
        thermframe_ana_add_warning_count(frame);
    }
    return marked;
}

namespace {

// One user-data value for a file written elsewhere: the source has its own
// value back (or none) once the file is written or gathered.
class UserDataValueLent
{
public:
    UserDataValueLent(IRBase& source, const QString& key, const QJsonValue& value)
        : m_source(source), m_key(key), m_replaced(source.set_user_data_value(key, value))
    {
    }
    ~UserDataValueLent() { m_source.set_user_data_value(m_key, m_replaced); }
    UserDataValueLent(const UserDataValueLent&) = delete;
    UserDataValueLent& operator=(const UserDataValueLent&) = delete;

private:
    IRBase& m_source;
    const QString m_key;
    const QJsonValue m_replaced;
};

}  // namespace

QString IRBase::snapshot_not_gathered_text()
{
    return tr("无法从画面取得报警图片");
}

void IRBase::check_warning_and_snap()
{
    if (m_p_warning_condition == nullptr) {
        return;
    }
    QString folder;
    {
        // Exactly one evaluation of an episode wins the flag and writes the
        // file; one that found the condition met before another thread
        // changed it and ended the episode does not begin a new one.
        std::lock_guard<std::mutex> lock(m_warning_episode_mutex);
        if (!m_p_warning_condition->check_warning_condition()) {
            m_b_warning_snapped = false;
            return;
        }
        if (m_b_warning_snapped) {
            return;
        }
        folder = m_p_warning_condition->get_warning_snap_path();
        if (folder.isEmpty()) {
            return;
        }
        m_b_warning_snapped = true;
    }
    const QString stem = snapshot_names::stem(folder, get_file_name(), QDateTime::currentDateTime());
    // Two cameras may share a name (one serial number): neither replaces
    // the other's picture of the same second, written or still waiting.
    const QString path = snapshot_names::claim(stem);
    if (path.isEmpty()) {
        qCWarning(lc_source) << "no free snapshot name for" << stem;
        return;
    }
    // The warning text joins the alarm picture's user data instead of
    // replacing it; the picture shown keeps its own.
    const UserDataValueLent warning_text(*this, QStringLiteral("VYWarningText"),
                                         m_p_warning_condition->get_warning_text());
    // On the window's thread the picture is gathered here and written by
    // the window's saver; a frame thread may write it itself.
    if (m_p_wnd_ir_show != nullptr && QThread::currentThread() == m_p_wnd_ir_show->thread()) {
        // The window's saver releases the name once written.
        if (!m_p_wnd_ir_show->begin_picture_save(WndIRShow::PictureSnapshot, path, prepare_as_image_to_file(path))) {
            qCWarning(lc_source) << "cannot gather the snapshot" << path;
            snapshot_names::release(path);
            m_p_wnd_ir_show->snapshot_ended(path, false, snapshot_not_gathered_text());
        }
    } else if (m_p_wnd_ir_show != nullptr) {
        // Gathered on the frame thread, written on a thread of its own: the
        // frame thread, which the window joins as it closes, never waits on
        // the disk.
        void* prepared = prepare_as_image_to_file(path);
        std::shared_ptr<TargetGate<WndIRShow>> window = m_p_wnd_ir_show->gate();
        m_p_wnd_ir_show->snapshot_begun();
        device_teardowns::hand_over_file([prepared, path, window]() mutable {
            errno = 0;
            // The write frees the picture and clears its handle.
            const bool gathered = prepared != nullptr;
            const bool saved = gathered && markpen_write_prepared_w(prepared, path.toStdWString());
            const QString reason = saved       ? QString()
                                   : !gathered ? IRBase::snapshot_not_gathered_text()
                                               : shown_text::write_failure(path, errno);
            if (!saved) qCWarning(lc_source) << "cannot save" << path << ":" << reason;
            snapshot_names::release(path);
            // Told on the window's thread while the window is there.
            window->call([&](WndIRShow* wnd) {
                QMetaObject::invokeMethod(
                    wnd, [wnd, path, saved, reason] { wnd->snapshot_written(path, saved, system_reason::worded(reason)); },
                    Qt::QueuedConnection);
            });
        });
    } else {
        // A source without a window writes it where it checks.
        const bool saved = save_as_image_to_file(path);
        if (!saved) qCWarning(lc_source) << "cannot save" << path << ":" << shown_text::save_refusal(path);
        snapshot_names::release(path);
    }
}

QJsonValue IRBase::set_user_data_value(const QString& key, const QJsonValue& value)
{
    void* frame = get_ir_data();
    QJsonObject user_data;
    uint32_t length = 0;
    if (thermframe_get_user_data(frame, nullptr, length) && length > 0 && length <= (16u << 20)) {
        QByteArray bytes(static_cast<int>(length), '\0');
        if (thermframe_get_user_data(frame, reinterpret_cast<unsigned char*>(bytes.data()), length)) {
            const int nul = bytes.indexOf('\0');
            user_data = QJsonDocument::fromJson(nul < 0 ? bytes : bytes.left(nul)).object();
        }
    }
    const QJsonValue replaced = user_data.value(key);
    user_data.insert(key, value);
    QByteArray json = QJsonDocument(user_data).toJson(QJsonDocument::Compact);
    thermframe_set_user_data(frame, reinterpret_cast<unsigned char*>(json.data()),
                             static_cast<uint32_t>(json.size()));
    return replaced;
}

// --- Companion items -------------------------------------------------------------------

void IRBase::set_table_ir_temp(WndTableIRTemp* table)
{
    m_p_table_full = table;
    if (table != nullptr) {
        table->bind_source(true, this);
    }
}

void IRBase::set_simple_table_ir_temp(WndTableIRTempSimplified* table)
{
    m_p_table_simple = table;
    if (table != nullptr) {
        table->bind_source(true, this);
    }
}

void IRBase::set_wnd_isotherm(WndIRIsotherm* isotherm)
{
    m_p_wnd_isotherm = isotherm;
    if (isotherm != nullptr) {
        isotherm->set_source(this);
    }
}

void IRBase::set_video_edit_wnd(WndVideoEdit* edit)
{
    m_p_wnd_video_edit = edit;
    if (edit != nullptr) {
        edit->set_source(this);
    }
}

void IRBase::refresh_palette_bar() const
{
    if (m_p_wnd_palette != nullptr) {
        m_p_wnd_palette->refresh();
    }
}

void IRBase::start_chart_refresh()
{
    start_line_chart_refresh();
    m_b_area_chart_refresh = true;
    if (m_p_chart_area != nullptr) {
        m_p_chart_area->start_refresh_timer();
    }
}

void IRBase::start_line_chart_refresh()
{
    m_b_line_chart_refresh = true;
    if (m_p_chart_line != nullptr) {
        m_p_chart_line->start_refresh_timer();
    }
}

void IRBase::refresh_charts() const
{
    if (m_p_chart_line != nullptr) {
        m_p_chart_line->update_all_ana(true);
    }
    if (m_p_chart_area != nullptr) {
        m_p_chart_area->update_select_ana(true);
    }
}

void IRBase::refresh_palette_levels() const
{
    if (m_p_wnd_palette != nullptr) {
        m_p_wnd_palette->update_palette_levelspan_only();
    }
}

void IRBase::repaint_owner() const
{
    if (m_p_wnd_ir_show != nullptr) {
        m_p_wnd_ir_show->update();
    }
}

void* IRBase::selected_ana() const
{
    void* ana = nullptr;
    if (!thermframe_get_select_ana(get_ir_data(), ana)) {
        return nullptr;
    }
    return ana;
}
