/*
 * Keeps one process-wide set of taken folder identities under a mutex, with a single condition
 * variable for every waiter. take adds a folder when it is free, give removes it and wakes all
 * waiters, and wake_waiters wakes them so each reads its given_up again.
 */
#include "sources/clean_up_turns.h"

#include <QSet>

#include <condition_variable>
#include <mutex>

namespace clean_up_turns {
namespace {

struct Turns {
    std::mutex mutex;
    std::condition_variable given;
    QSet<QString> folders;
};

Turns& turns()
{
    static Turns state;
    return state;
}

}  // namespace

bool take(const QString& folder, bool wait, const std::function<bool()>& given_up,
          std::chrono::steady_clock::time_point deadline)
{
    Turns& state = turns();
    std::unique_lock<std::mutex> lock(state.mutex);
    if (wait) {
        // wait_until returns the predicate's last value: false means the deadline passed while the
        // folder was still taken.
        const bool free = state.given.wait_until(
            lock, deadline, [&] { return !state.folders.contains(folder) || given_up(); });
        // A waiter for whom given_up has become true returns false even when the folder happens to
        // be free.
        if (!free || given_up()) {
            return false;
        }
    } else if (state.folders.contains(folder)) {
        return false;
    }
    state.folders.insert(folder);
    return true;
}

void give(const QString& folder)
{
    Turns& state = turns();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.folders.remove(folder);
    }
    // notify_all, because waiters on different folders share one condition variable.
    state.given.notify_all();
}

void wake_waiters()
{
    Turns& state = turns();
    // Taken, so that a waiter between its check and its wait is not missed.
    { std::lock_guard<std::mutex> lock(state.mutex); }
    state.given.notify_all();
}

}  // namespace clean_up_turns
