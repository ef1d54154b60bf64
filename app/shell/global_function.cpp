/*
 * Backs the QML with free-space queries, screen choice, URL and path conversions, dialog helpers
 * and an event filter. Free space is asked either on the calling thread (get_dist_free_space) or
 * through two OffThreadQuestion members whose answers come back as sig_free_space and
 * sig_folder_space. The wanted lists keep the folders not yet answered, so each new question
 * carries all of them. The event filter records the pointer's screen position and turns presses of
 * Escape, F3, F5 and F6 into one signal each, a release of F5 or F6 into a motor stop.
 */
#include "shell/global_function.h"

#include "shell/data_size_text.h"
#include "shell/disk_space.h"
#include "shell/shell_log.h"
#include "shell/shown_file_dialog.h"
#include "shell/shown_text.h"
#include "rules/sql_connection_pool.h"
#include "sources/record_settings.h"
#include "sources/snapshot_names.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QStorageInfo>

namespace {

// Any thread, and it logs nothing: a folder not made yet answers the space
// where it will be made; -1 when none is known.
float free_space_gb(const QString& path)
{
    // An empty path is answered -1 without asking the disk.
    const qint64 free = path.isEmpty() ? -1 : free_bytes_for(path);
    if (free < 0) {
        return -1.0f;
    }
    // Bytes to gigabytes by 1024 three times: 5368709120 bytes give 5.0.
    const double k = 1.0 / 1024.0;
    return float(double(free) * k * k * k);
}

void log_unknown_space(const QString& path)
{
    qCDebug(lcShell, "ERROR: no free space known for %s", qPrintable(path));
}

}  // namespace

// The same figure as free_space_gb, with the unknown case logged.
float get_disk_free_space_gb(const QString& path)
{
    const float free_gb = free_space_gb(path);
    if (free_gb < 0) {
        log_unknown_space(path);
    }
    return free_gb;
}

int choose_screen(const QVector<QRect>& screens, const QRect& window)
{
    // Only a strictly larger overlap replaces the best, so a tie keeps the lower index and no
    // overlap at all leaves 0. A window overlapping screen 0 by 40 columns and screen 1 by 60, at
    // equal height, picks 1.
    int best = 0;
    qint64 best_area = 0;
    for (int i = 0; i < screens.size(); ++i) {
        const QRect common = screens.at(i).intersected(window);
        // The area is a 64-bit product, so a large overlap cannot overflow an int.
        const qint64 area = common.isEmpty() ? 0 : qint64(common.width()) * common.height();
        if (area > best_area) {
            best_area = area;
            best = i;
        }
    }
    return best;
}

namespace {

QScreen* screen_for(int x, int y, int width, int height)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    // With no screen at all the callers give an empty QRect.
    if (screens.isEmpty()) {
        return nullptr;
    }
    QVector<QRect> rects;
    for (QScreen* screen : screens) {
        rects.append(screen->geometry());
    }
    return screens.at(choose_screen(rects, QRect(x, y, width, height)));
}

}  // namespace

// Each question gets the handler that turns its answers into signals and empties its wanted list.
GlobalFunction::GlobalFunction(QObject* parent)
    : QObject(parent),
      m_free_space(this, [this](const FreeSpaces& answers) { free_spaces_answered(answers); }),
      m_folder_space(this, [this](const FolderSpaces& answers) { folder_spaces_answered(answers); })
{
}

bool GlobalFunction::set_mysql_heart()
{
    return SqlConnectionPool::instance()->heartbeat_later();
}

QPoint GlobalFunction::get_mouse_pos() const
{
    return QPoint(m_mouse_x, m_mouse_y);
}

QRect GlobalFunction::get_screen_rect(int n_x, int n_y, int n_width, int n_height) const
{
    QScreen* screen = screen_for(n_x, n_y, n_width, n_height);
    return screen == nullptr ? QRect() : screen->availableGeometry();
}

QRect GlobalFunction::get_screen_true_rect(int n_x, int n_y, int n_width, int n_height) const
{
    QScreen* screen = screen_for(n_x, n_y, n_width, n_height);
    return screen == nullptr ? QRect() : screen->geometry();
}

QString GlobalFunction::get_software_version() const
{
    const QString version = QStringLiteral(PYRAVUE_VERSION);
    qCDebug(lcShell, "get_software_version %s", qPrintable(version));
    return version;
}

QString GlobalFunction::get_dist_free_space(const QString& str_disk) const
{
    // Asks the disk on the calling thread, so a hung mount blocks the caller.
    return free_space_text(double(get_disk_free_space_gb(str_disk)), str_disk);
}

QString GlobalFunction::free_space_text(double d_free_gb, const QString& str_disk) const
{
    // Any negative figure, not only -1, is shown as unknown.
    if (d_free_gb < 0) {
        return tr("未知");
    }
    // Two decimals with the default locale's separator: 12.345 is shown as 12.35 in English and
    // 12,35 in Russian.
    return tr("%1GB(%2)").arg(data_size_text::number(d_free_gb, 2), str_disk);
}

void GlobalFunction::ask_free_space(const QString& str_disk)
{
    // A folder asked again while still waiting is not listed twice.
    if (!m_free_space_wanted.contains(str_disk)) {
        m_free_space_wanted << str_disk;
    }
    // A question asked while one runs takes the place of the one waiting,
    // so it carries every folder still wanted.
    m_free_space.ask([paths = m_free_space_wanted] {
        FreeSpaces answers;
        for (const QString& path : paths) {
            answers.emplace_back(path, free_space_gb(path));
        }
        return answers;
    });
}

void GlobalFunction::free_spaces_answered(const FreeSpaces& answers)
{
    for (const auto& [path, free_gb] : answers) {
        // Only answered folders leave the list; one asked after this question was sent stays until
        // its own answer.
        m_free_space_wanted.removeAll(path);
        // Logged here: the question's thread may outlive this object and the log.
        if (free_gb < 0) {
            log_unknown_space(path);
        }
        emit sig_free_space(path, double(free_gb));
    }
}

void GlobalFunction::ask_folder_space(const QString& str_folder)
{
    if (!m_folder_space_wanted.contains(str_folder)) {
        m_folder_space_wanted << str_folder;
    }
    // As ask_free_space: the question carries every folder still wanted.
    FolderSpaces unknown;
    // Every folder still wanted, at -1: the answer given if the disk has not answered within
    // kFreeSpaceAnswerMs.
    for (const QString& path : m_folder_space_wanted) {
        unknown.emplace_back(path, -1);
    }
    m_folder_space.ask(
        [paths = m_folder_space_wanted] {
            FolderSpaces answers;
            for (const QString& path : paths) {
                answers.emplace_back(path, free_bytes_for(path));
            }
            return answers;
        },
        kFreeSpaceAnswerMs, unknown);
}

void GlobalFunction::folder_spaces_answered(const FolderSpaces& answers)
{
    for (const auto& [path, free] : answers) {
        m_folder_space_wanted.removeAll(path);
        // Bytes go to QML as double, -1 included.
        emit sig_folder_space(path, double(free));
    }
}

QString GlobalFunction::record_space_refusal(const QString& str_folder, double d_free) const
{
    // The double is cut to whole bytes; -1 stays -1.
    return ::record_space_refusal(str_folder, qint64(d_free));
}

QString GlobalFunction::snapshot_space_refusal(const QString& str_folder, double d_free) const
{
    return snapshot_names::space_refusal(str_folder, qint64(d_free));
}

QString GlobalFunction::shown_text(const QString& text) const
{
    return shown_text::from_outside(text);
}

QString GlobalFunction::shown_value(const QString& text) const
{
    // An empty value is shown as a visible placeholder, not as a blank.
    return text.isEmpty() ? tr("（无）") : shown_text::from_outside(text);
}

QString GlobalFunction::local_path_of_url(const QUrl& url) const
{
    // A URL that is not a local file is given back as its full text.
    return url.isLocalFile() ? url.toLocalFile() : url.toString();
}

QUrl GlobalFunction::url_of_local_path(const QString& path) const
{
    return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
}

QUrl GlobalFunction::folder_of_url(const QUrl& url) const
{
    return url.isLocalFile() ? QUrl::fromLocalFile(QFileInfo(url.toLocalFile()).path())
                             : url.adjusted(QUrl::RemoveFilename | QUrl::StripTrailingSlash);
}

QStringList GlobalFunction::chosen_urls(QObject* dialog) const
{
    QStringList urls;
    if (dialog == nullptr) {
        return urls;
    }
    // The list is read once and copied out as strings.
    const QList<QUrl> chosen = dialog->property("fileUrls").value<QList<QUrl>>();
    urls.reserve(chosen.size());
    for (const QUrl& url : chosen) {
        urls << url.toString();
    }
    return urls;
}

bool GlobalFunction::prepare_file_dialog(const QString& file_name) const
{
    return shown_file_dialog::prepare(file_name);
}

bool GlobalFunction::set_dialog_owner(QObject* dialog, QObject* owner) const
{
    if (dialog == nullptr || owner == nullptr) {
        return false;
    }
    // The dialog is now deleted with its new owner.
    dialog->setParent(owner);
    return true;
}

QJsonArray GlobalFunction::get_support_font_family() const
{
    QJsonArray families;
    for (const QString& family : QFontDatabase().families()) {
        families.append(family);
    }
    return families;
}

bool GlobalFunction::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove: {
        // The global position is the same in every window and item.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Every receiver (window, item) sees the move in its own frame;
        // the screen position is the one they share.
        m_mouse_x = mouse->globalX();
        m_mouse_y = mouse->globalY();
        break;
    }
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Auto-repeats are skipped on press and release, so a held key gives one signal and one
        // stop.
        if (key->isAutoRepeat()) {
            break;
        }
        // Emits only when the key was not already marked held.
        auto start = [this](bool& held, void (GlobalFunction::*signal)()) {
            if (!held) {
                held = true;
                emit(this->*signal)();
            }
        };
        switch (key->key()) {
        case Qt::Key_Escape: start(m_held_escape, &GlobalFunction::sig_exit_btn); break;
        case Qt::Key_F3: start(m_held_f3, &GlobalFunction::sig_correct); break;
        case Qt::Key_F5: start(m_held_f5, &GlobalFunction::sig_motor_reverse); break;
        case Qt::Key_F6: start(m_held_f6, &GlobalFunction::sig_motor_forward); break;
        default: break;
        }
        break;
    }
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->isAutoRepeat()) {
            break;
        }
        auto stop_motor = [this](bool& held) {
            if (held) {
                held = false;
                emit sig_motor_stop();
            }
        };
        switch (key->key()) {
        // Escape and F3 only clear their mark; only F5 and F6 send a stop, and only after their
        // own press.
        case Qt::Key_Escape: m_held_escape = false; break;
        case Qt::Key_F3: m_held_f3 = false; break;
        case Qt::Key_F5: stop_motor(m_held_f5); break;
        case Qt::Key_F6: stop_motor(m_held_f6); break;
        default: break;
        }
        break;
    }
    default:
        break;
    }
    // The event is never consumed; it goes on to its receiver.
    return QObject::eventFilter(watched, event);
}
