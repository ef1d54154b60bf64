// Worker of the reconnection panel: paused until a reconnection starts,
// then one attempt about every three seconds until the camera answers. It
// reaches its panel only through the panel's gate, so a panel closed while
// an attempt waits on the camera does not wait for it: the attempt ends,
// and the thread is joined, off the GUI thread.
#pragma once

#include "sources/target_gate.h"

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <memory>

class WndIRReconnect;

class ThreadIRReconnect : public QThread {
    Q_OBJECT

public:
    // discovery: the panel's discovery client (may be null); it outlives
    // this thread.
    ThreadIRReconnect(std::shared_ptr<TargetGate<WndIRReconnect>> owner, void* discovery);
    ~ThreadIRReconnect() override;

    void resume();
    void pause();
    // Asks the loop to end without waiting for it.
    void request_stop();
    // Ends the loop and joins the thread.
    void stop();
    // Time between a discovery request and the connect attempt.
    void set_search_wait_ms(int ms) { m_search_wait_ms = ms; }

protected:
    void run() override;

private:
    // Waits while paused; false when stopped.
    bool wait_resumed();
    // Sleeps up to ms unless stopped or paused meanwhile; false when stopped.
    bool sleep_ms(int ms);

    std::shared_ptr<TargetGate<WndIRReconnect>> m_owner;
    void* m_discovery;
    QMutex m_mutex;
    QWaitCondition m_cond;
    bool m_stop = false;
    bool m_pause = true;
    int m_search_wait_ms = 3000;
};
