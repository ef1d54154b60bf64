/*
 * Watches a set of folders through one inotify descriptor. It emits written(folder) once per batch
 * for each folder in which a file opened for writing was closed. The constructor opens the
 * descriptor, non-blocking, and attaches a QSocketNotifier. watch() brings the watched set in line
 * with the given list, and read_events() drains the descriptor when the notifier fires. Both share
 * m_folders, which maps watch descriptors to folders. If inotify cannot be opened, watch does
 * nothing and no signal is ever emitted.
 */
#include "browse/folder_write_watcher.h"

#include "browse/browse_log.h"

#include <QFile>
#include <QSet>
#include <QSocketNotifier>

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

FolderWriteWatcher::FolderWriteWatcher(QObject* parent) : QObject(parent)
{
    // Non-blocking so read_events can read until nothing is left, instead of stalling the event
    // loop.
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0) {
        qCWarning(lc_browse, "files written in place go unnoticed: inotify: %s", std::strerror(errno));
        return;
    }
    m_notice = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notice, &QSocketNotifier::activated, this, &FolderWriteWatcher::read_events);
}

FolderWriteWatcher::~FolderWriteWatcher()
{
    // The notifier goes before the descriptor it watches is closed.
    delete m_notice;
    if (m_fd >= 0) ::close(m_fd);
}

void FolderWriteWatcher::watch(const QStringList& folders)
{
    if (m_fd < 0) return;
    const QSet<QString> wanted(folders.cbegin(), folders.cend());
    // First removes the watches of folders no longer wanted; folders already watched keep their
    // watch descriptor.
    for (auto it = m_folders.begin(); it != m_folders.end();) {
        if (wanted.contains(it.value())) {
            ++it;
            continue;
        }
        inotify_rm_watch(m_fd, it.key());
        it = m_folders.erase(it);
    }
    const QList<QString> watched = m_folders.values();
    for (const QString& folder : wanted) {
        if (watched.contains(folder)) continue;
        // IN_ONLYDIR makes the call fail for a path that is not a directory. A failed folder is
        // not recorded, so the next call to watch tries it again.
        const int wd = inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_CLOSE_WRITE | IN_ONLYDIR);
        if (wd < 0) {
            qCInfo(lc_browse) << "not watching for writes:" << folder << std::strerror(errno);
            continue;
        }
        m_folders.insert(wd, folder);
    }
}

void FolderWriteWatcher::read_events()
{
    // Aligned so that events can be read in place from the buffer.
    alignas(inotify_event) char buffer[4096];
    QSet<QString> written_in;
    for (;;) {
        const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
        // Zero, or -1 once the queue is empty, ends the drain.
        if (got <= 0) break;
        // Each event is a header followed by len bytes of name. The loop stops when the bytes left
        // cannot hold a header.
        for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += ssize_t(sizeof(inotify_event)) + event->len;
            if (event->mask & IN_Q_OVERFLOW) {
                // Writes were lost: any folder may have had them.
                for (const QString& folder : qAsConst(m_folders)) written_in.insert(folder);
                continue;
            }
            if (event->mask & IN_IGNORED) {
                // The folder went: its watch went with it.
                m_folders.remove(event->wd);
                continue;
            }
            const auto folder = m_folders.constFind(event->wd);
            if (folder != m_folders.cend()) written_in.insert(folder.value());
        }
    }
    // Emitted after the drain, so a folder written many times in one batch is signalled once.
    for (const QString& folder : qAsConst(written_in)) emit written(folder);
}
