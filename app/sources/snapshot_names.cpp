#include "sources/snapshot_names.h"

#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

namespace snapshot_names {
namespace {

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

}  // namespace snapshot_names
