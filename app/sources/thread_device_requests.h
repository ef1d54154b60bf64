// Runs the requests of one device (a camera, a pan-tilt head) one after
// another off the GUI thread: the device may answer each late. The owner
// stops the thread before it frees the device; requests still queued then
// are dropped. A request brings its answer back to the GUI thread with
// QMetaObject::invokeMethod on a context object, which Qt drops when that
// object is gone.
#pragma once

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <deque>
#include <functional>

class ThreadDeviceRequests : public QThread {
    Q_OBJECT

public:
    explicit ThreadDeviceRequests(QObject* parent = nullptr);
    ~ThreadDeviceRequests() override;

    // False once stopped.
    bool post(std::function<void()> request);
    // Waits for the request running now; drops the rest.
    void stop();

protected:
    void run() override;

private:
    QMutex m_mutex;
    QWaitCondition m_cond;
    std::deque<std::function<void()>> m_requests;
    bool m_stop = false;
};
