// Drives, sub-folders and the picture and recording files of a folder, as
// JSON records for the QML; and notices of drives that come and go.
#pragma once

#include "shell/off_thread_question.h"

#include <QHash>
#include <QJsonArray>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class MountTableWatcher;
class QFileSystemWatcher;
class UpdatePacer;

class ModelDirInfo : public QObject {
    Q_OBJECT
public:
    // Answers the mount points of the mounted volumes. Tests put in a fake.
    using VolumeLister = std::function<QStringList()>;
    // Told on the listing thread of every folder about to be listed. Tests
    // put in one that holds the folder.
    using ListingProbe = std::function<void(const QString& path)>;
    // A folder's path and what its listing found; gone when the folder
    // was not there to list.
    struct Listing {
        QString path;
        QJsonArray entries;
        bool gone = false;
        // Of each file listed, a stamp of its last write and size.
        QHash<QString, QString> stamps = {};
    };

    explicit ModelDirInfo(QObject* parent = nullptr);
    ~ModelDirInfo() override;

    // The volume lister of every model (the system's by default); an empty
    // function restores the system's.
    static void set_volume_lister(VolumeLister lister);
    // The listing probe of every model; an empty function removes it.
    static void set_listing_probe(ListingProbe probe);
    // The drives: "/", the user's home, then the removable-media mounts
    // (under /media, /run/media/<user> and /mnt) in name order.
    static QStringList drives();

    // The drives known now, without asking any disk: the fixed ones until
    // the mounted volumes answered (sig_add_device brings the others).
    Q_INVOKABLE QJsonArray get_dirves_path();
    Q_INVOKABLE QString get_desktop_path();
    // Lists on a thread of its own (a folder may be on a hung mount) the
    // sub-folders of path, or the drives known now for "Computer";
    // sig_sub_path brings them, or sig_path_gone when the folder is not
    // there. Every folder asked for is answered, in the order asked: those
    // asked while a listing runs are listed together after it.
    Q_INVOKABLE void ask_sub_path(const QString& path);
    // As ask_sub_path, for the pictures and recordings of a folder;
    // sig_path_files brings them, or sig_path_gone. Only the newest of the
    // folders asked for while a listing runs is listed after it.
    Q_INVOKABLE void ask_path_files(const QString& path, bool b_has_images, bool b_has_videos);
    // The listings themselves, on the calling thread.
    QJsonArray get_sub_path(const QString& path) const;
    static QJsonArray get_path_images(const QString& path);
    static QJsonArray get_path_files(const QString& path, bool b_has_images, bool b_has_videos,
                                     QHash<QString, QString>* stamps = nullptr);
    Q_INVOKABLE bool has_ir_file(const QString& path);
    Q_INVOKABLE bool has_irv_file(const QString& path);
    // Watches these folders (in place of those watched before): a file or
    // folder made, removed or renamed in one of them is signalled, a few
    // times a second at most however often it changes.
    Q_INVOKABLE void watch_folders(const QStringList& paths);

    // Whether this model watches the drives: the first model made while no
    // other watches does, for its whole life.
    bool is_watcher() const;
    // Whether the mounted volumes are being asked for now.
    bool is_polling() const;

public slots:
    // Asks for the mounted volumes on a thread of their own (stat of a hung
    // network mount must not freeze the windows), unless a question still
    // runs; then compares the drives with the last poll and signals the
    // differences.
    void poll_drives();

signals:
    void sig_add_device(const QString& s_dir);
    void sig_remove_device(const QString& s_dir);
    void sig_change_device(const QString& s_dir);
    void sig_folder_changed(const QString& path);
    // The entries of get_sub_path and get_path_files, answering the asks.
    void sig_sub_path(const QString& path, const QJsonArray& subs);
    void sig_path_files(const QString& path, const QJsonArray& files);
    // The folder asked for is not there (removed or renamed away).
    void sig_path_gone(const QString& path);

private:
    // The drives among these mount points.
    static QStringList drives_among(const QStringList& volumes);
    void apply_drives(const QStringList& now);
    void ask_volumes();
    static QJsonArray sub_folders(const QString& path, const QStringList& drives);
    void tell_changed_folders();
    // A folder asked for, with the files wanted from it.
    struct Asked {
        QString path;
        bool images = false;
        bool videos = false;
    };
    using Listings = QVector<Listing>;
    // Lists one folder asked for, on the listing thread.
    using Lister = std::function<Listing(const Asked&)>;
    static void list_waiting(OffThreadQuestion<Listings>& question, QVector<Asked>& waiting, Lister lister);
    void list_sub_paths();
    void list_files();
    void answer(const Listings& listings, void (ModelDirInfo::*listed)(const QString&, const QJsonArray&));
    // The thumbnails of files written again since the last listing are made
    // again: the tiles of files that stay are kept as the folder changes.
    void refresh_written_again(const Listing& listing);

    OffThreadQuestion<QStringList> m_volumes;
    OffThreadQuestion<Listings> m_sub_paths;
    OffThreadQuestion<Listings> m_files;
    // Folders asked for while a listing runs; the next listing takes them.
    QVector<Asked> m_sub_paths_waiting;
    QVector<Asked> m_files_waiting;
    MountTableWatcher* m_mounts = nullptr;
    QStringList m_known_drives;
    QFileSystemWatcher* m_folders = nullptr;
    UpdatePacer* m_changes = nullptr;
    QSet<QString> m_changed;
    QHash<QString, QString> m_stamps;  // of the files last listed
};
