// How far the GUI thread's event loop falls behind its queue: a probe call
// is queued every few milliseconds, and the time until it is delivered is
// counted the way the watchdog counts a block (waits, and work divided by
// the machine's slowness; never time waiting for a processor). A loop that
// returns to its wait often but has a long queue of calls before a click
// shows here, not in the watchdog.
#pragma once

#include "gui_watchdog.h"

#include <QObject>
#include <QTimer>

namespace roadtest {

class EventLagProbe : public QObject {
public:
    explicit EventLagProbe(int period_ms = 20, QObject* parent = nullptr);

    void start();
    void stop();
    // The longest lag seen since start, in counted and in wall milliseconds,
    // and the number of probes delivered.
    double worst_ms() const { return m_worst_ms; }
    double worst_wall_ms() const { return m_worst_wall_ms; }
    int probes() const { return m_probes; }

private:
    void send();

    QTimer m_timer;
    bool m_waiting = false;
    double m_worst_ms = 0;
    double m_worst_wall_ms = 0;
    int m_probes = 0;
};

}  // namespace roadtest
