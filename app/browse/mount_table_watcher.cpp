#include "browse/mount_table_watcher.h"

#include "browse/browse_log.h"

#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Without the kernel's notice a stick still shows up within the period.
constexpr int kFallbackPollMs = 2000;

}  // namespace

MountTableWatcher::MountTableWatcher(QObject* parent) : QObject(parent)
{
    m_fd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (m_fd >= 0) {
        // poll() reports a change as POLLPRI (and POLLERR) once; asking
        // again clears it, so nothing has to be read.
        m_notice = new QSocketNotifier(m_fd, QSocketNotifier::Exception, this);
        connect(m_notice, &QSocketNotifier::activated, this, &MountTableWatcher::changed);
        return;
    }
    qCInfo(lc_browse, "mount table not watchable, polling drives every %d ms", kFallbackPollMs);
    m_poll = new QTimer(this);
    m_poll->setInterval(kFallbackPollMs);
    connect(m_poll, &QTimer::timeout, this, &MountTableWatcher::changed);
    m_poll->start();
}

MountTableWatcher::~MountTableWatcher()
{
    delete m_notice;
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}
