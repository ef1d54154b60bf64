/*
 * Answers free space and volume identity for paths that may not exist yet, by walking up to the
 * nearest existing parent, and words refusals from those figures. Each query first calls the
 * function set by set_free_space_probe or set_volume_probe, held in an atomic so it can be swapped
 * while other threads ask. With none set, it asks the file system (stat's device number,
 * QStorageInfo). fits_on_disk and folder_space_refusal build on free_bytes_for, and space_refusal
 * words a figure already known.
 */
#include "shell/disk_space.h"

#include "shell/data_size_text.h"
#include "shell/shell_log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <atomic>

#include <sys/stat.h>

namespace {

// Null means the file system is asked; any other value answers every query in its place.
std::atomic<FreeSpaceProbe> g_probe{nullptr};
std::atomic<VolumeProbe> g_volume_probe{nullptr};

// path, or its nearest parent that exists; empty when none does.
QString nearest_existing(const QString& path)
{
    if (path.isEmpty()) {
        return QString();
    }
    // cleanPath drops trailing separators and "..", so each parent step is real: with only /data
    // existing, /data/new/sub goes to /data/new, then to /data.
    QString at = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    while (!QFileInfo::exists(at)) {
        const QString up = QFileInfo(at).path();
        // At the root path() gives the path back, so a root that does not exist either ends the
        // walk with no answer.
        if (up == at) {
            return QString();
        }
        at = up;
    }
    return at;
}

}  // namespace

QString volume_of(const QString& path)
{
    if (const VolumeProbe probe = g_volume_probe.load()) {
        return probe(path);
    }
    const QString at = nearest_existing(path);
    struct stat st {};
    if (at.isEmpty() || ::stat(QFile::encodeName(at).constData(), &st) != 0) {
        return QString();
    }
    // The device number as text makes two paths on one file system compare equal.
    return QString::number(quint64(st.st_dev));
}

void set_volume_probe(VolumeProbe probe)
{
    g_volume_probe.store(probe);
}

void set_free_space_probe(FreeSpaceProbe probe)
{
    g_probe.store(probe);
}

qint64 free_bytes_for(const QString& path)
{
    if (const FreeSpaceProbe probe = g_probe.load()) {
        return probe(path);
    }
    const QString at = nearest_existing(path);
    if (at.isEmpty()) {
        return -1;
    }
    const QStorageInfo storage(at);
    // A volume of no blocks at all (/proc, /sys) holds no files' data: its
    // free space is unknown, not none.
    if (!storage.isValid() || !storage.isReady() || storage.bytesTotal() <= 0) {
        return -1;
    }
    // bytesAvailable counts only what this user may write, without the blocks kept for the system.
    return storage.bytesAvailable();
}

bool fits_on_disk(const QString& path, qint64 bytes)
{
    const qint64 free = free_bytes_for(path);
    // An unknown figure (-1) never fits; bytes equal to free do fit.
    if (free >= 0 && bytes <= free) {
        return true;
    }
    qCWarning(lcShell, "refused: %lld bytes do not fit in %s, %lld bytes free", static_cast<long long>(bytes),
              qPrintable(path), static_cast<long long>(free));
    return false;
}

QString no_room_message(const QString& target)
{
    return QCoreApplication::translate("DiskSpace", "磁盘可用空间不足，无法保存：%1").arg(QDir::toNativeSeparators(target));
}

QString folder_space_refusal(const QString& folder, qint64 needed)
{
    return space_refusal(folder, free_bytes_for(folder), needed);
}

QString space_refusal(const QString& folder, qint64 free, qint64 needed)
{
    // Free 100 and needed 100 give no refusal; a free figure of -1 is refused whenever needed is 0
    // or more.
    if (free >= needed) {
        return QString();
    }
    qCInfo(lcShell, "folder refused: %s has %lld bytes free, %lld needed", qPrintable(folder),
           static_cast<long long>(free), static_cast<long long>(needed));
    const QString shown = QDir::toNativeSeparators(folder);
    if (free < 0) {
        return QCoreApplication::translate("DiskSpace", "无法得知文件夹的可用空间：%1").arg(shown);
    }
    // The needed size is shown with one decimal, e.g. 1610612736 bytes divided three times by 1024
    // gives 1.5 in gigabytes.
    return QCoreApplication::translate("DiskSpace", "可用空间不足%1：%2")
        .arg(data_size_text::one_decimal(needed), shown);
}
