/*
 * Each Poker shares one State with its pacer. post() queues at most one on_poked call at a time,
 * gated by the queued flag. on_poked then flushes at once or arms the single-shot timer for what
 * is left of the interval. The destructor clears the State's pacer pointer under the same mutex
 * post() holds, so a poker that outlives the pacer queues nothing.
 */
#include "shell/update_pacer.h"

#include <QMetaObject>

#include <atomic>
#include <mutex>

struct UpdatePacer::Poker::State {
    std::mutex mutex;
    UpdatePacer* pacer = nullptr;  // cleared under the mutex by the pacer's destructor
    std::atomic<bool> queued{false};
    std::atomic<bool> urgent{false};

    void post()
    {
        std::lock_guard<std::mutex> lock(mutex);
        // exchange(true) tests and sets in one step: of many pokes before on_poked runs, only the
        // first queues a call.
        if (pacer == nullptr || queued.exchange(true)) return;
        UpdatePacer* target = pacer;
        QMetaObject::invokeMethod(target, [target] { target->on_poked(); }, Qt::QueuedConnection);
    }
};

void UpdatePacer::Poker::poke() const
{
    if (m_state) m_state->post();
}

void UpdatePacer::Poker::poke_now() const
{
    if (!m_state) return;
    m_state->urgent = true;
    m_state->post();
}

UpdatePacer::UpdatePacer(std::function<void()> flush, QObject* parent, int interval_ms)
    : QObject(parent), m_flush(std::move(flush)), m_interval_ms(interval_ms),
      m_poker(std::make_shared<Poker::State>())
{
    m_poker.m_state->pacer = this;
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &UpdatePacer::run_flush);
}

UpdatePacer::~UpdatePacer()
{
    std::lock_guard<std::mutex> lock(m_poker.m_state->mutex);
    m_poker.m_state->pacer = nullptr;
}

void UpdatePacer::on_poked()
{
    // Cleared first: a poke from now on queues another call, so nothing
    // left after the flush below reads is missed.
    m_poker.m_state->queued = false;
    if (m_poker.m_state->urgent.exchange(false)) {
        run_flush();
        return;
    }
    if (m_timer.isActive()) return;
    // With no flush yet, the gap counts as a full interval, so the first poke flushes at once;
    // e.g. with interval 250 and the last flush 100 ms ago, the timer is set for 150 ms.
    const qint64 since = m_since_flush.isValid() ? m_since_flush.elapsed() : m_interval_ms;
    if (since >= m_interval_ms) {
        run_flush();
    } else {
        m_timer.start(int(m_interval_ms - since));
    }
}

void UpdatePacer::run_flush()
{
    m_timer.stop();
    m_since_flush.start();
    m_flush();
}
