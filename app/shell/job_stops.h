// The stop of a worker whose jobs are queued and run one after the other: a
// stop holds for the running job and for every job queued before it, started
// or not; a job queued after the stop runs.
#pragma once

#include <array>
#include <atomic>

class JobStops {
public:
    // Any thread, as a job is queued.
    void queued() { ++m_queued; }
    // Any thread: stops the running job and every job queued so far.
    void stop() { raise(m_stop_through, m_queued.load()); }
    // The worker, as a job starts. A job started without queued() (called
    // on the worker directly) counts as queued now.
    void start()
    {
        m_current = ++m_started;
        raise(m_queued, m_current);
    }
    // The worker: whether the current job is stopped.
    bool stopped() const { return m_current <= m_stop_through.load(); }

private:
    static void raise(std::atomic<long long>& value, long long to)
    {
        long long now = value.load();
        while (now < to && !value.compare_exchange_weak(now, to)) {
        }
    }

    std::atomic<long long> m_queued{0};
    std::atomic<long long> m_started{0};
    std::atomic<long long> m_stop_through{0};
    long long m_current = 0;  // the worker's alone
};

// The stops of a worker that runs jobs of several kinds in one queue (a
// print job behind a batch analysis): a stop holds for the jobs of its own
// kind alone, so that the window of one kind never stops the other's run.
template <int Kinds>
class KindJobStops {
public:
    // Any thread.
    void queued(int kind) { m_kinds[kind].queued(); }
    void stop(int kind) { m_kinds[kind].stop(); }
    void stop_all()
    {
        for (JobStops& stops : m_kinds) stops.stop();
    }
    // The worker, as a job of kind starts.
    void start(int kind)
    {
        m_kinds[kind].start();
        m_running = kind;
    }
    // The worker: whether the current job is stopped.
    bool stopped() const { return m_running >= 0 && m_kinds[m_running].stopped(); }

private:
    std::array<JobStops, Kinds> m_kinds;
    int m_running = -1;  // the worker's alone
};
