// Tells when the process's mount table changes, without reading it: the
// kernel marks /proc/self/mountinfo exceptional on every mount and unmount.
// Where the table cannot be watched, a timer stands in for the notice.
#pragma once

#include <QObject>

class QSocketNotifier;
class QTimer;

class MountTableWatcher : public QObject {
    Q_OBJECT
public:
    explicit MountTableWatcher(QObject* parent = nullptr);
    ~MountTableWatcher() override;

    // Whether changes come from the kernel's notice rather than the timer.
    bool is_notified() const { return m_notice != nullptr; }

signals:
    // A volume may have come or gone.
    void changed();

private:
    int m_fd = -1;
    QSocketNotifier* m_notice = nullptr;
    QTimer* m_poll = nullptr;
};
