// Services the QML cannot do by itself, and the application-wide event filter
// that turns the function keys of the live camera view into signals.
#pragma once

#include "shell/off_thread_question.h"

#include <QJsonArray>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVector>

#include <utility>
#include <vector>

class QEvent;

// Free space of the volume that holds path, or will hold it (free_bytes_for,
// stand-in included), in gigabytes; -1 when unknown. Safe on any thread.
float get_disk_free_space_gb(const QString& path);

// Index of the screen that holds the largest part of window; on a tie the
// lower index, and 0 when no screen overlaps (or there is none).
int choose_screen(const QVector<QRect>& screens, const QRect& window);

class GlobalFunction : public QObject {
    Q_OBJECT

public:
    explicit GlobalFunction(QObject* parent = nullptr);

    // Database keep-alive; the main window calls it every 10 seconds. The
    // write runs on the connection pool's thread, the answer is the last
    // beat's.
    Q_INVOKABLE bool set_mysql_heart();
    // The pointer's last position on the screen (of the last move in any of
    // the program's windows); items map it with mapFromGlobal.
    Q_INVOKABLE QPoint get_mouse_pos() const;
    // Available (without task bars) and full geometry of the screen chosen
    // for the rectangle.
    Q_INVOKABLE QRect get_screen_rect(int n_x, int n_y, int n_width, int n_height) const;
    Q_INVOKABLE QRect get_screen_true_rect(int n_x, int n_y, int n_width, int n_height) const;
    // The program's version from the build, four numbers joined by dots.
    Q_INVOKABLE QString get_software_version() const;
    // "12.35GB(path)" in the chosen language, or the translation of "unknown".
    // It asks the disk where it is called: windows use ask_free_space.
    Q_INVOKABLE QString get_dist_free_space(const QString& str_disk) const;
    // Why recordings, or alarm snapshots, may not go to the folder with
    // d_free bytes free there (-1: unknown, or short), in the language in
    // force; empty when they may. The disk is not asked again.
    Q_INVOKABLE QString record_space_refusal(const QString& str_folder, double d_free) const;
    Q_INVOKABLE QString snapshot_space_refusal(const QString& str_folder, double d_free) const;
    // Asks for the bytes free in str_folder on a thread of its own;
    // sig_folder_space answers, with -1 when the disk has not answered
    // within kFreeSpaceAnswerMs.
    Q_INVOKABLE void ask_folder_space(const QString& str_folder);
    // The same words for a figure already known (-1: unknown).
    Q_INVOKABLE QString free_space_text(double d_free_gb, const QString& str_disk) const;
    // Asks for the free space of str_disk on a thread of its own (a hung
    // mount must not freeze the windows); sig_free_space answers.
    Q_INVOKABLE void ask_free_space(const QString& str_disk);
    Q_INVOKABLE QJsonArray get_support_font_family() const;
    // A folder chosen in a dialog as a local path, and a local folder as the
    // URL a dialog starts at; every character kept ("#", "%", spaces).
    Q_INVOKABLE QString local_path_of_url(const QUrl& url) const;
    Q_INVOKABLE QUrl url_of_local_path(const QString& path) const;
    // The folder that holds a chosen file, as a URL.
    Q_INVOKABLE QUrl folder_of_url(const QUrl& url) const;
    // The URLs a file dialog's user chose, read from its fileUrls in one
    // read: QML reads a list property again on every index.
    Q_INVOKABLE QStringList chosen_urls(QObject* dialog) const;
    // Gives the file dialog shown now its file name and, for a save, the
    // default suffix of the chosen filter (shown_file_dialog::prepare).
    Q_INVOKABLE bool prepare_file_dialog(const QString& file_name) const;
    // Hands a QML dialog to another owner: Qt's dialog stands over the
    // window of the item that owns it as it opens, and goes with its owner.
    Q_INVOKABLE bool set_dialog_owner(QObject* dialog, QObject* owner) const;
    // What a camera sent, fit to be shown: control and format characters
    // written visibly (shown_text::from_outside).
    Q_INVOKABLE QString shown_text(const QString& text) const;
    // As shown_text, with a visible "(none)" for a value the camera left
    // empty (a serial number, a version).
    Q_INVOKABLE QString shown_value(const QString& text) const;

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void sig_correct();
    void sig_motor_forward();
    void sig_motor_reverse();
    void sig_motor_stop();
    void sig_exit_btn();
    // Declared for the QML; no key drives them.
    void sig_key_left(bool b_start);
    void sig_key_right(bool b_start);
    void sig_key_up(bool b_start);
    void sig_key_down(bool b_start);
    // Answers ask_free_space: gigabytes free, -1 when unknown.
    void sig_free_space(const QString& str_disk, double d_free_gb);
    // Answers ask_folder_space: bytes free, -1 when unknown.
    void sig_folder_space(const QString& str_folder, double d_free);

private:
    using FreeSpaces = std::vector<std::pair<QString, float>>;
    void free_spaces_answered(const FreeSpaces& answers);
    using FolderSpaces = std::vector<std::pair<QString, qint64>>;
    void folder_spaces_answered(const FolderSpaces& answers);

    // The folders asked for and not answered yet.
    QStringList m_free_space_wanted;
    OffThreadQuestion<FreeSpaces> m_free_space;
    QStringList m_folder_space_wanted;
    OffThreadQuestion<FolderSpaces> m_folder_space;
    int m_mouse_x = 0;
    int m_mouse_y = 0;
    // Held keys: each gives one signal at its press however long it is held.
    bool m_held_f3 = false;
    bool m_held_f5 = false;
    bool m_held_f6 = false;
    bool m_held_escape = false;
};
