/*
 * Measures how late queued calls reach this object's thread: a timer runs send every period, and
 * each send queues a call back with the time it was sent. start clears the worst lags and the
 * count; the results can still be read after stop.
 */
#include "event_lag_probe.h"

#include <QMetaObject>

#include <algorithm>

namespace roadtest {

EventLagProbe::EventLagProbe(int period_ms, QObject* parent)
    : QObject(parent)
{
    m_timer.setInterval(period_ms);
    connect(&m_timer, &QTimer::timeout, this, &EventLagProbe::send);
}

void EventLagProbe::start()
{
    m_worst_ms = 0;
    m_worst_wall_ms = 0;
    m_probes = 0;
    m_timer.start();
}

void EventLagProbe::stop()
{
    m_timer.stop();
}

void EventLagProbe::send()
{
    // One probe at a time: a late one is measured whole, not overtaken.
    if (m_waiting) return;
    m_waiting = true;
    const GuiWatchdog::Stamp sent = GuiWatchdog::stamp();
    // The queued call runs only after the events already waiting. The difference between the two
    // stamps is the lag, counted as the watchdog counts it.
    QMetaObject::invokeMethod(this, [this, sent] {
        const GuiWatchdog::Stamp delivered = GuiWatchdog::stamp();
        m_waiting = false;
        ++m_probes;
        m_worst_ms = std::max(m_worst_ms, GuiWatchdog::counted_ms(sent, delivered));
        m_worst_wall_ms = std::max(m_worst_wall_ms, (delivered.wall_ns - sent.wall_ns) / 1e6);
    }, Qt::QueuedConnection);
}

}  // namespace roadtest
