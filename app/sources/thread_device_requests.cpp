/*
 * Queues callables under one mutex and runs them in posting order on a single thread, which the
 * first post starts; stop discards the queue and joins once the callable under way returns.
 */
#include "sources/thread_device_requests.h"

ThreadDeviceRequests::ThreadDeviceRequests(QObject* parent) : QThread(parent) {}

ThreadDeviceRequests::~ThreadDeviceRequests()
{
    stop();
}

bool ThreadDeviceRequests::post(std::function<void()> request)
{
    QMutexLocker lock(&m_mutex);
    if (m_stop) {
        return false;
    }
    m_requests.push_back(std::move(request));
    m_cond.wakeOne();
    if (!isRunning()) {
        start();
    }
    return true;
}

void ThreadDeviceRequests::stop()
{
    {
        QMutexLocker lock(&m_mutex);
        m_stop = true;
        m_requests.clear();
        m_cond.wakeAll();
    }
    wait();
}

void ThreadDeviceRequests::run()
{
    for (;;) {
        std::function<void()> request;
        {
            QMutexLocker lock(&m_mutex);
            while (m_requests.empty() && !m_stop) {
                m_cond.wait(&m_mutex);
            }
            if (m_stop) {
                return;
            }
            request = std::move(m_requests.front());
            m_requests.pop_front();
        }
        // Runs outside the lock, so post and stop are not held up while a device answers late.
        request();
    }
}
