/*
 * Runs each handed-over teardown on a detached thread of its own and keeps, under one mutex, a
 * count of those still running and how many of them close a file. Both waits sleep on one
 * condition variable, which every finishing thread notifies. wait_files waits until no file closer
 * remains, and wait_all waits until nothing remains or its timeout passes.
 */
#include "sources/device_teardowns.h"

#include <QLoggingCategory>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

Q_DECLARE_LOGGING_CATEGORY(lc_source)

namespace device_teardowns {
namespace {

struct Pending {
    std::mutex mutex;
    std::condition_variable done;
    int count = 0;
    // Of them, those closing a file.
    int files = 0;
};

// Never freed: a teardown that outlived the bounded wait at exit still
// finds it.
Pending& pending_state()
{
    static auto* state = new Pending;
    return *state;
}

}  // namespace

namespace {

void run_off_thread(std::function<void()> teardown, bool file)
{
    Pending& state = pending_state();
    {
        // The counts go up before the thread starts, so a wait begun as soon as hand_over returns
        // already includes this teardown.
        std::lock_guard<std::mutex> lock(state.mutex);
        ++state.count;
        state.files += file ? 1 : 0;
    }
    std::thread([teardown = std::move(teardown), file, &state] {
        teardown();
        // The counts drop only after the teardown returns, and under the mutex, so a woken waiter
        // reads settled values.
        std::lock_guard<std::mutex> lock(state.mutex);
        --state.count;
        state.files -= file ? 1 : 0;
        state.done.notify_all();
    }).detach();
}

}  // namespace

void hand_over(std::function<void()> teardown)
{
    run_off_thread(std::move(teardown), false);
}

void hand_over_file(std::function<void()> close_file)
{
    run_off_thread(std::move(close_file), true);
}

void wait_files()
{
    Pending& state = pending_state();
    std::unique_lock<std::mutex> lock(state.mutex);
    if (state.files > 0) {
        qCInfo(lc_source) << "waiting for" << state.files << "files being written to close";
    }
    // The predicate is checked again after every notify, so a teardown that closes no file wakes
    // this wait without ending it.
    state.done.wait(lock, [&state] { return state.files == 0; });
}

bool wait_all(int timeout_ms)
{
    Pending& state = pending_state();
    std::unique_lock<std::mutex> lock(state.mutex);
    // wait_for with a predicate returns the predicate's value, so a count reaching zero just as
    // time runs out still yields true.
    const bool ended = state.done.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                                           [&state] { return state.count == 0; });
    if (!ended) {
        qCWarning(lc_source) << state.count << "device connections still closing at exit";
    }
    return ended;
}

int pending()
{
    Pending& state = pending_state();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.count;
}

}  // namespace device_teardowns
