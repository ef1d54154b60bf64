/*
 * Frame loop of a live camera: notify_frame sets a pending flag that wait_frame consumes, and each
 * wake runs the frame hook and the device's per-frame work once; stop ends the loop.
 */
#include "sources/thread_net_device_show.h"

#include "sources/frame_thread_hook.h"
#include "sources/ir_net_device.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lc_source)

ThreadNetDeviceShow::ThreadNetDeviceShow(IRNetDevice* device) : m_device(device) {}

ThreadNetDeviceShow::~ThreadNetDeviceShow()
{
    stop();
}

void ThreadNetDeviceShow::notify_frame()
{
    QMutexLocker lock(&m_mutex);
    m_pending = true;
    m_cond.wakeAll();
}

void ThreadNetDeviceShow::request_stop()
{
    QMutexLocker lock(&m_mutex);
    m_stop = true;
    m_cond.wakeAll();
}

void ThreadNetDeviceShow::stop()
{
    request_stop();
    wait();
}

bool ThreadNetDeviceShow::wait_frame()
{
    QMutexLocker lock(&m_mutex);
    while (!m_pending && !m_stop) {
        m_cond.wait(&m_mutex);
    }
    // Cleared under the lock, so several announcements during one frame's work wake the loop only
    // once; frames arriving meanwhile are skipped, not queued.
    m_pending = false;
    return !m_stop;
}

void ThreadNetDeviceShow::run()
{
    qCInfo(lc_source) << "ThreadNetDeviceShow::run start";
    while (wait_frame()) {
        frame_thread_hook::run();
        m_device->process_frame();
    }
    qCInfo(lc_source) << "ThreadNetDeviceShow::run end";
}
