// Connects one camera stream off the GUI thread: a camera may answer each
// request of the connection late, or never (then the connection fails after
// the requests' waits). The result is the stream's id in camera_streams(),
// or 0.
#pragma once

#include <QString>
#include <QThread>

#include <atomic>

class ThreadNetConnect : public QThread {
    Q_OBJECT

public:
    explicit ThreadNetConnect(const QString& address, QObject* parent = nullptr);

    // The connected stream's id once the thread finished (0 on failure).
    int camera_id() const { return m_camera_id.load(); }

protected:
    void run() override;

private:
    const QString m_address;
    std::atomic<int> m_camera_id{0};
};
