#include "sources/snapshot_names.h"

#include "shell/disk_space.h"
#include "shell/file_name_component.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

namespace snapshot_names {
namespace {

// Room for a few pictures of the largest size a camera sends.
constexpr qint64 kSnapshotMinFreeBytes = 16 * 1024 * 1024;

QMutex& names_lock()
{
    static QMutex lock;
    return lock;
}

QSet<QString>& names_handed_out()
{
    static QSet<QString> names;
    return names;
}

}  // namespace

QString stem(const QString& folder, const QString& source_name, const QDateTime& when)
{
    return folder + "/" + file_name_component::from_outside(source_name) + "-" +
           when.toString(QStringLiteral("yyyyMMdd-hhmmss"));
}

QString claim(const QString& stem)
{
    const QMutexLocker locker(&names_lock());
    QSet<QString>& handed_out = names_handed_out();
    QString path = stem + ".png";
    for (int n = 2; handed_out.contains(path) || QFileInfo::exists(path); ++n) {
        if (n >= 100) return QString();
        path = stem + "-" + QString::number(n) + ".png";
    }
    handed_out.insert(path);
    return path;
}

void release(const QString& path)
{
    const QMutexLocker locker(&names_lock());
    names_handed_out().remove(path);
}

QString space_refusal(const QString& folder, qint64 free)
{
    return ::space_refusal(folder, free, kSnapshotMinFreeBytes);
}

}  // namespace snapshot_names
