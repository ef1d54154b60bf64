/*
 * Shows one still picture and saves it back. open_file tries the picfold container first and falls
 * back to Qt's image reader; that fallback sets m_b_normal_image, after which get_ir_data and
 * get_ir_paint answer nullptr and the save_* and prepare_* methods refuse. After a picfold load,
 * the user data, isotherms, voice note and stored anas are read in that order, then the alarm
 * conditions are reset and the state is marked saved. Each save first writes the view, anas and
 * sound into the frame's user data. Hashes from saved_state track which state counts as saved
 * while prepared saves are still running.
 */
#include "sources/ir_image.h"

#include "alarms/warning_condition.h"
#include "charts/wnd_chart_area.h"
#include "charts/wnd_chart_base.h"
#include "charts/wnd_chart_line.h"
#include "markpen.h"
#include "picfold.h"
#include "save_file.h"
#include "shell/input_file.h"
#include "shell/recovery_copies.h"
#include "sources/ana_string.h"
#include "thermframe.h"
#include "views/wnd_ir_companions.h"
#include "views/wnd_ir_show.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QTemporaryFile>

#include <cstdio>

Q_DECLARE_LOGGING_CATEGORY(lc_source)

IRImage::IRImage(WndIRShow* owner) : IRBase(owner)
{
    m_n_ir_type = 1;
    picfold_init(m_h_ir);
    thermframe_set_palette_type(get_ir_data(), PALETTE_TYPE_AUTO_EVERY_FRAME);
    picfold_set_use_temperature_para(m_h_ir, true);
    // Pictures take alarm conditions too: they are checked after each edit.
    // A child object, so it goes with the source.
    m_p_warning_condition = new WarningCondition(get_ir_data(), this);
    connect(&m_audio_tool, &AudioTool::sig_record_failed, this, [this] {
        if (m_p_wnd_ir_show != nullptr) emit m_p_wnd_ir_show->sig_sound_record_failed();
    });
}

IRImage::~IRImage()
{
    m_audio_tool.clear_sound();
    forget_handle_ids();
    picfold_uninit(m_h_ir);
}

// A plain picture has no frame document: picfold still holds the picture
// opened before it, which must not be measured or edited in its place.
void* IRImage::get_ir_data() const
{
    if (m_b_normal_image) {
        return nullptr;
    }
    void* frame = nullptr;
    picfold_get_ir_data(m_h_ir, frame);
    return frame;
}

void* IRImage::get_ir_paint() const
{
    if (m_b_normal_image) {
        return nullptr;
    }
    void* painter = nullptr;
    picfold_get_ir_paint(m_h_ir, painter);
    return painter;
}

bool IRImage::set_use_temperature_para(bool on) { return picfold_set_use_temperature_para(m_h_ir, on); }

QString IRImage::get_ir_name() const { return IRBase::tr("Image ") + QString::number(m_n_wnd_type_index); }

QString IRImage::get_file_name() const { return QFileInfo(m_str_file_path).fileName(); }

// --- Opening ----------------------------------------------------------------------------------

namespace {

// The area is multiplied in 64 bits, and each side is held to 16 bits because open_plain_image
// stores it in a uint16_t. Example: 70000 x 100 is only 7,000,000 pixels, far under
// kMaxPlainPixels (268,435,456), but it is refused for its width. 20000 x 20000 has sides that fit
// but 400,000,000 pixels, so it is refused for its area.
bool plain_size_allowed(const QSize& size)
{
    return size.isValid() && static_cast<qint64>(size.width()) * size.height() <= IRImage::kMaxPlainPixels &&
           size.width() <= 0xFFFF && size.height() <= 0xFFFF;
}

}  // namespace

bool IRImage::load_plain_image(const QString& path)
{
    // The size is read from the header first, so a picture claiming a huge
    // size is refused before any memory is taken for it.
    QImageReader reader(path);
    // When Qt cannot tell the format from the content, the reader is pointed at the file again
    // with JPG forced. A file that is not JPG either then gives an invalid size and is refused
    // below.
    if (!reader.canRead()) {
        reader.setFileName(path);
        reader.setFormat("JPG");
    }
    const QSize size = reader.size();
    if (!plain_size_allowed(size)) {
        qCWarning(lc_source) << "plain image refused:" << path << size;
        return false;
    }
    QImage image;
    return reader.read(&image) && open_plain_image(image, path);
}

bool IRImage::open_plain_image(const QImage& image, const QString& name)
{
    if (image.isNull() || !plain_size_allowed(image.size())) {
        return false;
    }
    // The flag is set before reset_warning_conditions runs below, so get_ir_data answers nullptr
    // there: the conditions get no frame and the alarm timer stops.
    m_b_normal_image = true;
    m_b_sgcc_image = false;
    m_image_normal = image.convertToFormat(QImage::Format_RGB32);
    m_str_file_path = name;
    m_n_ir_width = static_cast<uint16_t>(m_image_normal.width());
    m_n_ir_height = static_cast<uint16_t>(m_image_normal.height());
    m_image_ir = m_image_normal;
    m_p_cur_ana = nullptr;
    reset_warning_conditions();
    return true;
}

void IRImage::reset_warning_conditions()
{
    if (m_p_warning_condition == nullptr) {
        return;
    }
    // The objects the conditions named belong to the picture shown before.
    m_p_warning_condition->clear_condition();
    m_p_warning_condition->set_frame(get_ir_data());
    m_warned_anas.clear();
    if (m_p_wnd_ir_show != nullptr) {
        emit m_p_wnd_ir_show->sig_update_ana_alias(true);
    }
    if (m_b_normal_image) {
        stop_timer();
    } else {
        start_timer();
    }
}

void IRImage::timerEvent(QTimerEvent* event)
{
    IRBase::timerEvent(event);
    // A picture is painted only when something changes: the alarm marks
    // are such a change.
    std::map<void*, int> warned;
    // The owner is repainted only when the map of warned anas differs from the last tick. An
    // unchanged map, or a failed query, causes no repaint.
    if (m_p_warning_condition != nullptr && m_p_warning_condition->get_warning_anas(warned) &&
        warned != m_warned_anas) {
        m_warned_anas = warned;
        repaint_owner();
    }
}

bool IRImage::open_file(const QString& path)
{
    // The previous picture's objects go with it.
    const std::vector<void*> previous = all_anas();
    if (!picfold_load_file_w(m_h_ir, path.toStdWString(), true)) {
        return load_plain_image(path);
    }
    forget_ana_ids(previous);
    void* frame = get_ir_data();
    // The sgcc flag is read before load_user_data, whose view settings apply a stored palette only
    // to such pictures. It is also read before load_stored_anas, which then reads VYAnas too.
    picfold_is_sgcc_file(m_h_ir, m_b_sgcc_image);
    m_b_normal_image = false;
    m_image_normal = QImage();
    thermframe_set_palette_type(frame, PALETTE_TYPE_AUTO_EVERY_FRAME);
    picfold_set_use_temperature_para(m_h_ir, true);
    m_str_file_path = path;
    if (!read_ir_size()) {
        qCDebug(lc_source) << "failed thermframe_get_resolution";
        return false;
    }
    // load_user_data has to run before load_stored_isotherms and load_stored_anas, because both
    // read m_user_data. The alarm reset comes after the anas are in place.
    update_image_size();
    load_user_data();
    load_stored_isotherms();
    if (load_sound_data()) {
        // The buffer may be longer than the note, since load_sound_data only ever grows it, so
        // m_sound_length gives the real size.
        m_audio_tool.set_sound_bytes(reinterpret_cast<unsigned char*>(m_sound_bytes.data()), m_sound_length);
    } else {
        m_audio_tool.clear_sound();
    }
    if (m_p_wnd_ir_show != nullptr) {
        emit m_p_wnd_ir_show->sig_update_sound_sec(m_audio_tool.sound_seconds());
    }
    load_stored_anas();
    reset_warning_conditions();
    start_line_chart_refresh();
    if (m_p_wnd_isotherm != nullptr) {
        m_p_wnd_isotherm->update_axis_range(m_b_first_opening);
    }
    m_b_first_opening = false;
    mark_saved();
    return true;
}

void IRImage::load_stored_anas()
{
    void* frame = get_ir_data();
    if (frame == nullptr) {
        return;
    }
    // The handles are collected before thermframe_delete_all_ana, so that their ids can still be
    // forgotten once the objects are gone.
    const std::vector<void*> gone = all_anas();
    thermframe_delete_all_ana(frame);
    forget_ana_ids(gone);
    clear_charts();
    std::string anas;
    std::vector<std::string> single;
    // picfold adds the anas stored in the file to the frame, then answers them as one string. Each
    // piece is looked up back to its handle, and a piece without a handle is left off the charts.
    if (picfold_add_anas_saved_in_file(m_h_ir) && picfold_get_anas_saved_in_file(m_h_ir, anas)) {
        ana_string::split(anas, single);
        for (const std::string& text : single) {
            void* handle = nullptr;
            if (thermframe_get_ana_handle_from_str(frame, text, handle) && handle != nullptr) {
                add_ana_to_charts(handle);
            }
        }
    }
    // sgcc pictures also keep anas in the VYAnas list of the user data; these are added on top of
    // those above.
    if (m_b_sgcc_image) {
        for (void* handle : add_stored_anas_to(frame, m_user_data)) {
            add_ana_to_charts(handle);
        }
    }
    m_p_cur_ana = nullptr;
    if (m_p_wnd_ir_show != nullptr) {
        m_p_wnd_ir_show->notify_cur_ana(nullptr);
        emit m_p_wnd_ir_show->sig_update_ir_param_info();
        emit m_p_wnd_ir_show->sig_update_ir_temp_info();
    }
}

// --- Saving ------------------------------------------------------------------------------------

void IRImage::put_user_data_into_frame(bool with_sound, bool national_grid)
{
    void* frame = get_ir_data();
    // Both calls write into m_user_data first, so the JSON put into the frame carries the current
    // view, isotherms and anas.
    store_view_settings(national_grid);
    save_anas_to_user_data(m_user_data);
    QByteArray json = QJsonDocument(m_user_data).toJson(QJsonDocument::Compact);
    thermframe_set_user_data(frame, reinterpret_cast<unsigned char*>(json.data()),
                             static_cast<uint32_t>(json.size()));
    if (with_sound) {
        thermframe_set_sound_data(frame, m_audio_tool.sound_bytes(), m_audio_tool.sound_length());
    }
}

namespace {

// A copy saved elsewhere (an export) writes the view into the user data;
// the picture shown gets its own back, so its saved state stays as it was.
class UserDataKept
{
public:
    // The copy is taken at construction, before put_user_data_into_frame changes m_user_data, and
    // the destructor writes it back when keep is set.
    UserDataKept(QJsonObject& user_data, bool keep) : m_user_data(user_data), m_kept(user_data), m_keep(keep) {}
    ~UserDataKept()
    {
        if (m_keep) m_user_data = m_kept;
    }
    UserDataKept(const UserDataKept&) = delete;
    UserDataKept& operator=(const UserDataKept&) = delete;

private:
    QJsonObject& m_user_data;
    const QJsonObject m_kept;
    const bool m_keep;
};

}  // namespace

bool IRImage::save_picture(const QString& path, bool png, bool append)
{
    if (m_b_normal_image || path.isEmpty()) {
        return false;
    }
    // keep is set for any path other than the picture's own. So only a save onto its own file
    // leaves the written view in m_user_data.
    const UserDataKept kept(m_user_data, path != m_str_file_path);
    put_user_data_into_frame(true, false);
    const std::string gps = get_gps_text(m_user_data).toStdString();
    const std::wstring target = path.toStdWString();
    return png ? picfold_save_png_file_w(m_h_ir, target, gps, true, append)
               : picfold_save_jpg_file_w(m_h_ir, target, gps, true, append);
}

namespace {

bool is_png_path(const QString& path)
{
    // Only the last suffix counts, and case is ignored: photo.PNG is a PNG, photo.png.jpg is not.
    return QFileInfo(path).suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) == 0;
}

}  // namespace

bool IRImage::save_image_to_file()
{
    qCDebug(lc_source) << "save_image_to_file," << m_str_file_path;
    if (m_b_normal_image || m_str_file_path.isEmpty()) {
        return false;
    }
    // sgcc pictures are rewritten in their own form, and others by the extension of their file.
    // Only a save that succeeded marks the state as saved.
    const bool saved = m_b_sgcc_image ? save_as_sgcc_image_to_file(m_str_file_path)
                                      : save_picture(m_str_file_path, is_png_path(m_str_file_path), true);
    if (saved) mark_saved();
    return saved;
}

QString IRImage::png_path_for(const QString& picture_path)
{
    const QFileInfo info(picture_path);
    // completeBaseName keeps the inner dots: /d/pic.v2.jpg gives /d/pic.v2.png.
    return info.path() + "/" + info.completeBaseName() + ".png";
}

bool IRImage::save_image_to_png()
{
    const QString target = png_path_for(m_str_file_path);
    qCDebug(lc_source) << "save_image_to_png," << target;
    if (m_str_file_path.isEmpty()) {
        return false;
    }
    return save_picture(target, true, false);
}

bool IRImage::save_as_image_to_file(const QString& path)
{
    return save_picture(path, is_png_path(path), true);
}

void* IRImage::prepare_clipboard_picture()
{
    void* prepared = nullptr;
    if (get_ir_data() == nullptr ||
        !markpen_prepare_png_file(get_ir_paint(), get_gps_text(get_user_data()).toStdString(), true, false, prepared)) {
        return nullptr;
    }
    return prepared;
}

std::string IRImage::prepare_grid_save()
{
    put_user_data_into_frame(false, true);
    std::string time;
    if (!picfold_get_storage_time(m_h_ir, time)) {
        time.clear();
    }
    return time;
}

bool IRImage::save_as_sgcc_image_to_file(const QString& path)
{
    if (m_b_normal_image || path.isEmpty()) {
        return false;
    }
    const UserDataKept kept(m_user_data, path != m_str_file_path);
    const std::string time = prepare_grid_save();
    return markpen_save_sgcc_file_w(get_ir_paint(), path.toStdWString(), time,
                                    get_gps_text(m_user_data).toStdString());
}

// Draws the file without writing it. The prepared object is handed back for a writer such as
// markpen_write_prepared_w, and nullptr means nothing was prepared.
void* IRImage::prepare_picture(const QString& path, bool png)
{
    if (m_b_normal_image || path.isEmpty()) {
        return nullptr;
    }
    const UserDataKept kept(m_user_data, path != m_str_file_path);
    put_user_data_into_frame(true, false);
    const std::string gps = get_gps_text(m_user_data).toStdString();
    void* prepared = nullptr;
    const bool made = png ? markpen_prepare_png_file(get_ir_paint(), gps, true, true, prepared)
                          : markpen_prepare_jpg_file(get_ir_paint(), gps, true, true, prepared);
    return made ? prepared : nullptr;
}

void* IRImage::prepare_image_to_file()
{
    if (m_b_normal_image || m_str_file_path.isEmpty()) {
        return nullptr;
    }
    void* prepared = m_b_sgcc_image ? prepare_as_sgcc_image_to_file(m_str_file_path)
                                    : prepare_picture(m_str_file_path, is_png_path(m_str_file_path));
    if (prepared != nullptr) {
        // The state being written goes to the back of the queue and counts as saved at once, so
        // has_unsaved_changes reports no changes while the write runs. own_save_ended settles it.
        m_saving_states.append(saved_state());
        m_saved_state = m_saving_states.last();
    }
    return prepared;
}

void IRImage::own_save_ended(bool saved)
{
    if (m_saving_states.isEmpty()) {
        return;
    }
    // Each ended save is matched to the oldest pending state. Example: saves A and B start, and A
    // ends well, so m_file_state becomes A while m_saved_state stays B. If B then fails,
    // m_saved_state falls back to A, and B's edits show as unsaved again.
    const QByteArray state = m_saving_states.takeFirst();
    if (saved) {
        m_file_state = state;
    }
    // A later save still running counts as saved until it ends.
    if (m_saving_states.isEmpty()) {
        m_saved_state = m_file_state;
    }
}

bool IRImage::keep_unsaved_changes()
{
    // A save still running may yet fail: only the state of the file as last
    // saved whole counts.
    if (m_b_normal_image || m_str_file_path.isEmpty() || get_ir_data() == nullptr || saved_state() == m_file_state) {
        // Nothing needs keeping for a plain picture, a picture without a path or frame, or one
        // whose file already holds the current state. Each of these counts as success.
        return true;
    }
    // The copy is of the picture's own kind.
    return recovery_copies::keep(m_str_file_path, [this](const QString& target) -> FileSaver::Write {
        // The copy is drawn here for the path recovery_copies picks. Because that path differs
        // from the picture's own, m_user_data is restored afterwards. The returned Write later
        // writes the prepared object, and an empty Write says nothing could be prepared.
        void* prepared = m_b_sgcc_image ? prepare_as_sgcc_image_to_file(target)
                                        : prepare_picture(target, is_png_path(target));
        if (prepared == nullptr) {
            return {};
        }
        return [prepared, path = target.toStdWString()]() mutable { return markpen_write_prepared_w(prepared, path); };
    });
}

void* IRImage::prepare_as_image_to_file(const QString& path) { return prepare_picture(path, is_png_path(path)); }

void* IRImage::prepare_as_sgcc_image_to_file(const QString& path)
{
    if (m_b_normal_image || path.isEmpty()) {
        return nullptr;
    }
    const UserDataKept kept(m_user_data, path != m_str_file_path);
    const std::string time = prepare_grid_save();
    void* prepared = nullptr;
    return markpen_prepare_sgcc_file(get_ir_paint(), time, get_gps_text(m_user_data).toStdString(), prepared)
               ? prepared
               : nullptr;
}

QString IRImage::copy_to_path(const QString& target_base)
{
    return copy_file_to(m_str_file_path, target_base);
}

QString IRImage::copy_file_to(const QString& source_path, const QString& target_base)
{
    const QFileInfo source(source_path);
    // The answer is the target path, or an empty string on any failure. The copy takes the
    // source's suffix: base /out/x and source a.JPG give /out/x.JPG.
    if (source_path.isEmpty() || target_base.isEmpty() || !source.exists()) {
        return QString();
    }
    // A link is kept: the copy replaces the file it points to.
    const QString target = target_base + "." + source.suffix();
    const QFileInfo target_info(vy::save_target_of(target));
    // Another spelling of the same file (a "..", a link) is the same file:
    // copying it onto itself would remove it first.
    if (target_info.exists() && target_info.canonicalFilePath() == source.canonicalFilePath()) {
        return target;
    }
    const QString folder = target_info.absolutePath();
    if (!QDir().mkpath(folder)) {
        return QString();
    }
    // Copy to a temporary file beside the target and rename it over the
    // target only when complete, so a failed copy keeps an older file.
    const QString pattern = vy::temp_file_template(target_info.absoluteFilePath());
    if (pattern.isEmpty()) {
        return QString();
    }
    QString refused;
    if (!vy::may_replace(target_info.absoluteFilePath(), &refused)) {
        qCWarning(lc_source) << refused;
        return QString();
    }
    // Auto-removal stays on until the rename, so each early return below deletes the partial copy.
    QTemporaryFile temp(pattern);
    temp.setAutoRemove(true);
    QFile in;
    if (!temp.open() || !open_input_file(in, source_path)) {
        return QString();
    }
    // The copy moves 64 KiB at a time. A negative read is an error, zero marks the end of the
    // file, and a short write fails the copy.
    char buffer[1 << 16];
    for (;;) {
        const qint64 got = in.read(buffer, sizeof(buffer));
        if (got < 0) return QString();
        if (got == 0) break;
        if (temp.write(buffer, got) != got) return QString();
    }
    if (!temp.flush()) {
        return QString();
    }
    temp.setPermissions(source.permissions());
    temp.close();
    // std::rename puts the finished copy in place over an existing target, which QFile::rename
    // refuses to do.
    if (std::rename(QFile::encodeName(temp.fileName()).constData(),
                    QFile::encodeName(target_info.absoluteFilePath()).constData()) != 0) {
        return QString();
    }
    // The temporary name no longer exists after the rename, so auto-removal is turned off and the
    // destructor leaves the new target alone.
    temp.setAutoRemove(false);
    return target;
}
