// Folds updates that come faster than a window can use into a few a second.
// Whoever has something new pokes the pacer, from any thread; the flush runs
// on the pacer's thread at once when the last flush is older than the
// interval, else when the interval is up. However many pokes come
// meanwhile, at most one call waits in the pacer's event queue, so a worker
// that finishes items by the thousand cannot fill the window's queue and
// keep a click waiting behind it.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

class UpdatePacer : public QObject {
public:
    static constexpr int kIntervalMs = 250;

    // What other threads hold to poke the pacer; pokes after the pacer is
    // gone do nothing.
    class Poker {
    public:
        Poker() = default;
        void poke() const;
        // The flush runs at the next turn of the pacer's loop, the interval
        // notwithstanding: the end of a job is shown at once.
        void poke_now() const;

    private:
        friend class UpdatePacer;
        struct State;
        explicit Poker(std::shared_ptr<State> state) : m_state(std::move(state)) {}
        std::shared_ptr<State> m_state;
    };

    // flush runs on the thread of parent (this object's thread); it takes
    // whatever its pokers left and must accept finding nothing new.
    explicit UpdatePacer(std::function<void()> flush, QObject* parent = nullptr, int interval_ms = kIntervalMs);
    ~UpdatePacer() override;

    Poker poker() const { return m_poker; }
    void poke() const { m_poker.poke(); }
    void poke_now() const { m_poker.poke_now(); }

private:
    void on_poked();
    void run_flush();

    std::function<void()> m_flush;
    int m_interval_ms;
    QTimer m_timer;
    QElapsedTimer m_since_flush;
    Poker m_poker;
};
