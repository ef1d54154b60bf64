// Drives and sub-folders, as JSON records for the QML, the picture and
// recording files of a folder, as rows of a model; and notices of drives
// that come and go.
#pragma once

#include "browse/model_file_rows.h"
#include "shell/off_thread_question.h"

#include <QHash>
#include <QJsonArray>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

class FolderWriteWatcher;
class MountTableWatcher;
class QFileSystemWatcher;
class UpdatePacer;

class ModelDirInfo : public QObject {
    Q_OBJECT
    // The files of the folder last asked for by ask_path_files.
    Q_PROPERTY(ModelFileRows* files READ files CONSTANT)
public:
    // Answers the mount points of the mounted volumes. Tests put in a fake.
    using VolumeLister = std::function<QStringList()>;
    // Told on the listing thread of every folder about to be listed. Tests
    // put in one that holds the folder.
    using ListingProbe = std::function<void(const QString& path)>;
    // A folder's path and what its listing found (its sub-folders, or its
    // files); gone when the folder was not there to list.
    struct Listing {
        QString path;
        QJsonArray entries;
        bool gone = false;
        QVector<ModelFileRows::Row> files = {};
        // The files written again since the model's last listing.
        QStringList written_again = {};
        qint64 took_ms = 0;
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
    // As ask_sub_path, for the pictures and recordings of a folder: files
    // takes them and sig_path_files tells it, or sig_path_gone. Only the
    // newest of the folders asked for while a listing runs is listed after
    // it, and only the newest folder asked for goes into files.
    Q_INVOKABLE void ask_path_files(const QString& path, bool b_has_images, bool b_has_videos);
    ModelFileRows* files() const { return m_file_rows; }
    // The listings themselves, on the calling thread. They log nothing: a
    // listing thread may outlive its model and the log.
    QJsonArray get_sub_path(const QString& path) const;
    static QVector<ModelFileRows::Row> get_path_files(const QString& path, bool b_has_images, bool b_has_videos);
    Q_INVOKABLE bool has_ir_file(const QString& path);
    Q_INVOKABLE bool has_irv_file(const QString& path);
    // Watches these folders (in place of those watched before): a file or
    // folder made, removed or renamed in one of them (or a file written in
    // the one whose files are shown) is signalled, a few
    // times a second at most however often it changes.
    Q_INVOKABLE void watch_folders(const QStringList& paths);

    // Whether this model watches the drives: the first model made while no
    // other watches does, for its whole life.
    bool is_watcher() const;
    // Whether the mounted volumes are being asked for now.
    bool is_polling() const;

signals:
    void sig_add_device(const QString& s_dir);
    void sig_remove_device(const QString& s_dir);
    void sig_change_device(const QString& s_dir);
    void sig_folder_changed(const QString& path);
    // The entries of get_sub_path, answering ask_sub_path.
    void sig_sub_path(const QString& path, const QJsonArray& subs);
    // The folder's files are in files, answering ask_path_files.
    void sig_path_files(const QString& path);
    // The folder asked for is not there (removed or renamed away).
    void sig_path_gone(const QString& path);

private:
    // The drives among these mount points.
    static QStringList drives_among(const QStringList& volumes);
    void apply_drives(const QStringList& now);
    // Asks for the mounted volumes on a thread of their own (stat of a hung
    // network mount must not freeze the windows); the drives are compared
    // with the last answer and the differences signalled.
    void ask_volumes();
    static QJsonArray sub_folders(const QString& path, const QStringList& drives);
    void folder_changed(const QString& path);
    void watch_writes();
    void tell_changed_folders();
    using Listings = QVector<Listing>;
    void list_sub_paths();
    void sub_paths_listed(const Listings& listings);
    void files_listed(const Listing& listing);

    OffThreadQuestion<QStringList> m_volumes;
    OffThreadQuestion<Listings> m_sub_paths;
    OffThreadQuestion<Listing> m_files;
    // Folders asked for while a listing of sub-folders runs; the next
    // listing takes them all.
    QStringList m_sub_paths_waiting;
    // The folder files shows, or is to show once listed.
    QString m_files_path;
    ModelFileRows* m_file_rows = nullptr;
    MountTableWatcher* m_mounts = nullptr;
    QStringList m_known_drives;
    QFileSystemWatcher* m_folders = nullptr;
    // Files written over in place in the folder files shows, which
    // m_folders does not hear.
    FolderWriteWatcher* m_writes = nullptr;
    UpdatePacer* m_changes = nullptr;
    QSet<QString> m_changed;
    // The stamps of the files last listed, kept by the listing threads.
    struct Stamps;
    std::shared_ptr<Stamps> m_stamps;
};
