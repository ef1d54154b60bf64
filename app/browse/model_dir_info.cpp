#include "browse/model_dir_info.h"

#include "browse/browse_log.h"
#include "browse/folder_write_watcher.h"
#include "browse/thread_image_loading.h"
#include "browse/mount_table_watcher.h"
#include "heatreel.h"
#include "shell/qml_path.h"
#include "shell/update_pacer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QJsonObject>
#include <QStandardPaths>
#include <QStorageInfo>

#include <algorithm>
#include <climits>
#include <mutex>

#include <dirent.h>
#include <sys/stat.h>

#include <utility>

Q_LOGGING_CATEGORY(lc_browse, "pyravue.browse")

struct ModelDirInfo::Stamps {
    std::mutex mutex;
    QHash<QString, QString> by_path;

    // The files of this listing whose stamp differs from the last one's;
    // this listing's stamps become the last.
    QStringList written_again(const QVector<ModelFileRows::Row>& files)
    {
        QHash<QString, QString> now;
        now.reserve(files.size());
        for (const ModelFileRows::Row& file : files) now.insert(file.path, file.stamp);
        QStringList again;
        std::lock_guard<std::mutex> lock(mutex);
        for (auto it = now.cbegin(); it != now.cend(); ++it) {
            const auto before = by_path.constFind(it.key());
            if (before != by_path.cend() && before.value() != it.value()) again << it.key();
        }
        by_path.swap(now);
        return again;
    }
};

namespace {

ModelDirInfo::VolumeLister g_lister;
ModelDirInfo::ListingProbe g_probe;
ModelDirInfo* g_watcher = nullptr;

QStringList system_volumes()
{
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady()) {
            roots << volume.rootPath();
        }
    }
    return roots;
}

bool is_removable_mount(const QString& root)
{
    for (const char* prefix : {"/media/", "/run/media/", "/mnt/"}) {
        if (root.startsWith(QLatin1String(prefix)) && root.size() > int(qstrlen(prefix))) {
            return true;
        }
    }
    return false;
}

bool is_folder(const QString& path)
{
    return QFileInfo(local_path_from_qml(path)).isDir();
}

// The tree's root: the drives, not a folder.
bool is_computer(const QString& path)
{
    return path == QLatin1String("Computer");
}

// The names of the folders (links to folders too) in `folder`, hidden ones
// left out, sorted by name; at most `most`. The type comes from the listing
// where the file system gives it: a folder of ten thousand pictures is
// read without a stat per picture.
QStringList folder_names(const QString& folder, int most = INT_MAX)
{
    QStringList names;
    const QByteArray encoded = QFile::encodeName(folder);
    DIR* dir = ::opendir(encoded.constData());
    if (dir == nullptr) return names;
    while (names.size() < most) {
        const dirent* entry = ::readdir(dir);
        if (entry == nullptr) break;
        if (entry->d_name[0] == '.') continue;
        bool is_dir = entry->d_type == DT_DIR;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat st;
            is_dir = ::fstatat(::dirfd(dir), entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        if (is_dir) names << QFile::decodeName(entry->d_name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

bool has_sub_folder(const QString& path)
{
    return !folder_names(path, 1).isEmpty();
}

QJsonObject folder_entry(const QString& path, const QString& name)
{
    return QJsonObject{{QStringLiteral("str_path"), path},
                       {QStringLiteral("str_name"), name},
                       {QStringLiteral("b_has_child"), has_sub_folder(path)}};
}

}  // namespace

void ModelDirInfo::watch_folders(const QStringList& paths)
{
    if (m_folders == nullptr) {
        m_folders = new QFileSystemWatcher(this);
        // A folder being written (a batch rewriting a thousand pictures)
        // changes many times a second; it is told a few times a second.
        m_changes = new UpdatePacer([this] { tell_changed_folders(); }, this);
        connect(m_folders, &QFileSystemWatcher::directoryChanged, this, &ModelDirInfo::folder_changed);
    }
    // Only the folders no longer wanted leave and only new ones come: a
    // watch removed and added again would drop the changes it holds unread.
    // A folder removed or renamed away left the watcher by itself.
    QStringList wanted;
    for (const QString& path : paths) {
        if (!path.isEmpty() && !wanted.contains(path) && QFileInfo(path).isDir()) wanted << path;
    }
    const QStringList watched = m_folders->directories();
    QStringList leaving;
    for (const QString& path : watched) {
        if (!wanted.contains(path)) leaving << path;
    }
    QStringList coming;
    for (const QString& path : wanted) {
        if (!watched.contains(path)) coming << path;
    }
    if (!leaving.isEmpty()) {
        m_folders->removePaths(leaving);
    }
    if (!coming.isEmpty()) {
        m_folders->addPaths(coming);
    }
    watch_writes();
}

void ModelDirInfo::folder_changed(const QString& path)
{
    m_changed << path;
    m_changes->poke();
}

// Only the folder whose files are shown is watched for writes (a tree of
// sub-folders has no use for them), while it is watched at all.
void ModelDirInfo::watch_writes()
{
    const bool watched = m_folders != nullptr && !m_files_path.isEmpty() &&
                         m_folders->directories().contains(m_files_path);
    if (watched && m_writes == nullptr) {
        m_writes = new FolderWriteWatcher(this);
        connect(m_writes, &FolderWriteWatcher::written, this, &ModelDirInfo::folder_changed);
    }
    if (m_writes != nullptr) m_writes->watch(watched ? QStringList{m_files_path} : QStringList{});
}

void ModelDirInfo::tell_changed_folders()
{
    const QStringList paths = m_changed.values();
    m_changed.clear();
    for (const QString& path : paths) {
        emit sig_folder_changed(path);
    }
}

ModelDirInfo::ModelDirInfo(QObject* parent)
    : QObject(parent),
      m_volumes(this, [this](const QStringList& now) { apply_drives(now); }),
      m_sub_paths(this, [this](const Listings& listings) { sub_paths_listed(listings); }),
      m_files(this, [this](const Listing& listing) { files_listed(listing); }),
      m_file_rows(new ModelFileRows(this)),
      m_stamps(std::make_shared<Stamps>())
{
    // The fixed drives at once; the mounted ones as the volumes answer.
    m_known_drives = drives_among({});
    ask_volumes();
    if (g_watcher == nullptr) {
        g_watcher = this;
        // The volumes are listed again only when the mount table changed; a
        // change told while a listing runs is listed after it.
        m_mounts = new MountTableWatcher(this);
        connect(m_mounts, &MountTableWatcher::changed, this, &ModelDirInfo::ask_volumes);
    }
}

ModelDirInfo::~ModelDirInfo()
{
    if (g_watcher == this) {
        g_watcher = nullptr;
    }
}

bool ModelDirInfo::is_watcher() const
{
    return g_watcher == this;
}

void ModelDirInfo::set_volume_lister(VolumeLister lister)
{
    g_lister = std::move(lister);
}

void ModelDirInfo::set_listing_probe(ListingProbe probe)
{
    g_probe = std::move(probe);
}

QStringList ModelDirInfo::drives()
{
    return drives_among(g_lister ? g_lister() : system_volumes());
}

QStringList ModelDirInfo::drives_among(const QStringList& volumes)
{
    QStringList result{QStringLiteral("/")};
    const QString home = QDir::homePath();
    if (home != QLatin1String("/")) {
        result << home;
    }
    QStringList removable;
    for (const QString& root : volumes) {
        const QString clean = QDir::cleanPath(root);
        if (is_removable_mount(clean) && !removable.contains(clean)) {
            removable << clean;
        }
    }
    removable.sort();
    return result + removable;
}

void ModelDirInfo::ask_volumes()
{
    // The lister is copied here: a test may replace it while the question runs.
    m_volumes.ask([lister = g_lister] { return drives_among(lister ? lister() : system_volumes()); });
}

bool ModelDirInfo::is_polling() const
{
    return m_volumes.running();
}

void ModelDirInfo::apply_drives(const QStringList& now)
{
    const QStringList before = m_known_drives;
    m_known_drives = now;
    for (const QString& drive : before) {
        if (!now.contains(drive)) {
            emit sig_remove_device(drive);
        }
    }
    for (const QString& drive : now) {
        if (!before.contains(drive)) {
            emit sig_add_device(drive);
        }
    }
}

QJsonArray ModelDirInfo::get_dirves_path()
{
    return QJsonArray::fromStringList(m_known_drives);
}

QString ModelDirInfo::get_desktop_path()
{
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

void ModelDirInfo::sub_paths_listed(const Listings& listings)
{
    for (const Listing& listing : listings) {
        if (listing.gone) {
            qCInfo(lc_browse) << "folder gone:" << listing.path;
            emit sig_path_gone(listing.path);
        } else {
            qCDebug(lc_browse) << "sub-folders of" << listing.path << "listed in" << listing.took_ms << "ms";
            emit sig_sub_path(listing.path, listing.entries);
        }
    }
    if (!m_sub_paths.running() && !m_sub_paths_waiting.isEmpty()) list_sub_paths();
}

// A listing of a folder asked for before the newest one is told, but the
// files shown stay those of the newest.
// The thumbnails of files written again are made again: the tiles of files
// that stay are kept as the folder changes.
void ModelDirInfo::files_listed(const Listing& listing)
{
    for (const QString& path : listing.written_again) {
        const bool irv = path.endsWith(QLatin1String(".irv"), Qt::CaseInsensitive);
        ThreadImageLoading::instance()->written_again(path, !irv);
    }
    if (listing.gone) {
        qCInfo(lc_browse) << "folder gone:" << listing.path;
        if (listing.path == m_files_path) m_files_path.clear();
        emit sig_path_gone(listing.path);
        return;
    }
    qCDebug(lc_browse) << "files of" << listing.path << "listed in" << listing.took_ms << "ms";
    if (listing.path == m_files_path) m_file_rows->set_rows(listing.files);
    emit sig_path_files(listing.path);
}


// The tree waits for the answer of each folder it asks for (a node being
// opened, another one being listed again): none takes another's place. A
// folder asked for again while it waits is listed once.
void ModelDirInfo::ask_sub_path(const QString& path)
{
    if (!m_sub_paths_waiting.contains(path)) m_sub_paths_waiting.append(path);
    if (!m_sub_paths.running()) list_sub_paths();
}

// One listing runs at a time: a hung mount holds back the folders asked for
// after it, never loses them. The drives and the probe are copied here, as
// they are when the listing starts (a test may replace the probe while the
// question runs).
void ModelDirInfo::list_sub_paths()
{
    m_sub_paths.ask([asked = std::exchange(m_sub_paths_waiting, {}), drives = m_known_drives, probe = g_probe] {
        Listings listings;
        for (const QString& path : asked) {
            if (probe) probe(local_path_from_qml(path));
            QElapsedTimer took;
            took.start();
            if (!is_computer(path) && !is_folder(path)) {
                listings.append(Listing{path, {}, true});
            } else {
                listings.append(Listing{path, sub_folders(path, drives)});
            }
            listings.last().took_ms = took.elapsed();
        }
        return listings;
    });
}

// A reader of files shows one folder at a time: the newest question takes
// the place of the one waiting. The files are listed and compared with the
// last listing off this thread; only their difference from the rows shown
// is applied here.
void ModelDirInfo::ask_path_files(const QString& path, bool b_has_images, bool b_has_videos)
{
    m_files_path = path;
    watch_writes();
    m_files.ask([path, b_has_images, b_has_videos, stamps = m_stamps, probe = g_probe] {
        if (probe) probe(local_path_from_qml(path));
        if (!is_folder(path)) return Listing{path, {}, true};
        QElapsedTimer took;
        took.start();
        Listing listing{path, {}};
        listing.files = get_path_files(path, b_has_images, b_has_videos);
        listing.written_again = stamps->written_again(listing.files);
        listing.took_ms = took.elapsed();
        return listing;
    });
}

QJsonArray ModelDirInfo::get_sub_path(const QString& path) const
{
    return sub_folders(path, m_known_drives);
}

QJsonArray ModelDirInfo::sub_folders(const QString& path, const QStringList& drives)
{
    QJsonArray result;
    if (is_computer(path)) {
        // A drive is not looked into here: its mount may hang. Opening it
        // shows what it holds.
        for (const QString& drive : drives) {
            result.append(QJsonObject{{QStringLiteral("str_path"), drive},
                                      {QStringLiteral("str_name"), QString()},
                                      {QStringLiteral("b_has_child"), true}});
        }
        return result;
    }
    const QDir dir(local_path_from_qml(path));
    for (const QString& name : folder_names(dir.path())) {
        result.append(folder_entry(dir.filePath(name), name));
    }
    return result;
}

QVector<ModelFileRows::Row> ModelDirInfo::get_path_files(const QString& path, bool b_has_images, bool b_has_videos)
{
    QVector<ModelFileRows::Row> result;
    if (!b_has_images && !b_has_videos) {
        return result;
    }
    QStringList filters;
    if (b_has_images) {
        filters << QStringLiteral("*.jpg") << QStringLiteral("*.png");
    }
    if (b_has_videos) {
        filters << QStringLiteral("*.irv");
    }
    // Name filters of QDir match without regard to case.
    const QDir dir(local_path_from_qml(path));
    const QFileInfoList infos = dir.entryInfoList(filters, QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    result.reserve(infos.size());
    for (const QFileInfo& info : infos) {
        const QString name = info.fileName();
        const bool irv = info.suffix().compare(QLatin1String("irv"), Qt::CaseInsensitive) == 0;
        const qint64 written = info.lastModified().toMSecsSinceEpoch();
        result.append(ModelFileRows::Row{dir.filePath(name), name, !irv,
                                         QStringLiteral("%1/%2").arg(written).arg(info.size())});
    }
    return result;
}

bool ModelDirInfo::has_ir_file(const QString& path)
{
    Q_UNUSED(path);
    return true;
}

bool ModelDirInfo::has_irv_file(const QString& path)
{
    return vy_ts_is_valid_file_w(local_path_from_qml(path).toStdWString());
}
