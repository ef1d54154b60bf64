#include "sources/snapshot_names.h"

#include "shell/disk_space.h"
#include "shell/file_name_component.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QElapsedTimer>
#include <QHash>

#include <iterator>

namespace snapshot_names {
namespace {

// Room for a few pictures of the largest size a camera sends.
constexpr qint64 kSnapshotMinFreeBytes = 16 * 1024 * 1024;

// A name released stays taken this long: a snapshot begun within the
// seconds its name states never takes the name of one that went (unwritten,
// or deleted since), which a list or the user may still hold.
constexpr qint64 kReleasedNameMs = 3000;

QMutex& names_lock()
{
    static QMutex lock;
    return lock;
}

qint64 now_ms()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

// The names handed out: -1 until released, then when they were.
QHash<QString, qint64>& names_handed_out()
{
    static QHash<QString, qint64> names;
    return names;
}

// Takes path unless it is handed out; drops the names released long ago.
bool hand_out(const QString& path)
{
    const QMutexLocker locker(&names_lock());
    QHash<QString, qint64>& handed_out = names_handed_out();
    const qint64 now = now_ms();
    for (auto it = handed_out.begin(); it != handed_out.end();) {
        it = it.value() >= 0 && now - it.value() > kReleasedNameMs ? handed_out.erase(it) : std::next(it);
    }
    if (handed_out.contains(path)) {
        return false;
    }
    handed_out.insert(path, -1);
    return true;
}

void take_back(const QString& path)
{
    const QMutexLocker locker(&names_lock());
    names_handed_out().remove(path);
}

}  // namespace

QString stem(const QString& folder, const QString& source_name, const QDateTime& when)
{
    return folder + "/" + file_name_component::from_outside(source_name) + "-" +
           when.toString(QStringLiteral("yyyyMMdd-hhmmss"));
}

QString claim(const QString& stem)
{
    // The drive is asked without the lock: a slow drive holds no other
    // source's snapshot.
    for (int n = 1; n < 100; ++n) {
        const QString path = n == 1 ? stem + ".png" : stem + "-" + QString::number(n) + ".png";
        if (!hand_out(path)) {
            continue;
        }
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
            return path;
        }
        take_back(path);
    }
    return QString();
}

void release(const QString& path)
{
    const QMutexLocker locker(&names_lock());
    const auto it = names_handed_out().find(path);
    if (it != names_handed_out().end()) {
        it.value() = now_ms();
    }
}

QString space_refusal(const QString& folder, qint64 free)
{
    return ::space_refusal(folder, free, kSnapshotMinFreeBytes);
}

}  // namespace snapshot_names
