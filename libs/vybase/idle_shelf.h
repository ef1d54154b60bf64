// Things a library keeps for the next user of their kind: buffers of a
// dropped picture for the next picture of the same size. Each waits on the
// shelf a limited time; one not taken again by then serves no one (the
// buffers of a window closed long ago) and is released by the shelf's
// thread, which sleeps until the oldest item's time is up. The thread starts
// when something is shelved and ends once the shelf has stayed empty for an
// item's life, so a program that shelves nothing keeps no thread for it. The
// items beyond a cost cap are released at once, oldest first.
#pragma once

#include <stddef.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace vybase {

template <class T>
class IdleShelf {
public:
    using Clock = std::chrono::steady_clock;
    using Release = void (*)(T&);

    IdleShelf(Release release, size_t max_cost, Clock::duration life)
        : release_(release), max_cost_(max_cost), default_life_(life), life_(life)
    {
    }
    // A library's shelf is never destroyed, so that what exit handlers
    // release still finds it: it lives in a ShelfStorage static and a Closer
    // ends its thread.
    IdleShelf(const IdleShelf&) = delete;
    IdleShelf& operator=(const IdleShelf&) = delete;

    // A static of the library that holds the shelf, made right after it:
    // destroyed when the library is unloaded or the process exits, it joins
    // the shelf's thread before the library's code goes.
    class Closer {
    public:
        explicit Closer(IdleShelf& shelf) : shelf_(shelf) {}
        Closer(const Closer&) = delete;
        Closer& operator=(const Closer&) = delete;
        ~Closer() { shelf_.close(); }

    private:
        IdleShelf& shelf_;
    };

    // Takes the newest item that `fits` accepts into `out`; false when none.
    template <class Fits>
    bool take(Fits fits, T& out)
    {
        std::lock_guard<std::mutex> guard(mutex_);
        for (size_t i = kept_.size(); i-- > 0;) {
            if (fits(kept_[i].item)) {
                out = std::move(kept_[i].item);
                cost_ -= kept_[i].cost;
                kept_.erase(kept_.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        }
        return false;
    }

    void put(T item, size_t cost)
    {
        std::vector<T> surplus;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            if (closed_) {
                // No thread would release it later.
                surplus.push_back(std::move(item));
            } else {
                const bool was_empty = kept_.empty();
                kept_.push_back({std::move(item), cost, Clock::now()});
                cost_ += cost;
                size_t drop = 0;
                while (cost_ > max_cost_ && drop < kept_.size()) {
                    cost_ -= kept_[drop].cost;
                    surplus.push_back(std::move(kept_[drop].item));
                    ++drop;
                }
                kept_.erase(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(drop));
                if (!kept_.empty()) {
                    start_reaper();
                }
                if (was_empty) {
                    wake_.notify_all();
                }
            }
        }
        for (T& t : surplus) {
            release_(t);
        }
    }

    // The cost of what waits on the shelf now.
    size_t cost()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return cost_;
    }

    // Tests: how long an item waits; a negative value restores the default.
    void set_life(std::chrono::milliseconds life)
    {
        std::lock_guard<std::mutex> guard(mutex_);
        life_ = life.count() >= 0 ? Clock::duration(life) : default_life_;
        wake_.notify_all();
    }

    // Tests: waits until the shelf has no thread; false when one still runs
    // at the deadline.
    bool wait_without_thread(Clock::duration deadline)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return wake_.wait_for(lock, deadline, [this] { return !reaper_running_; });
    }

    // Ends the thread and releases what waits; what is put afterwards is
    // released at once. Idempotent.
    void close()
    {
        std::thread reaper;
        std::vector<T> left;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            closed_ = true;
            reaper = std::move(reaper_);
            for (Kept& k : kept_) {
                left.push_back(std::move(k.item));
            }
            std::vector<Kept>().swap(kept_);
            cost_ = 0;
            wake_.notify_all();
        }
        if (reaper.joinable()) {
            reaper.join();
        }
        for (T& t : left) {
            release_(t);
        }
    }

private:
    struct Kept {
        T item;
        size_t cost;
        Clock::time_point since;
    };

    // Under mutex_. Without a thread the items stay, as many as the cap
    // lets.
    void start_reaper()
    {
        if (reaper_running_ || closed_) {
            return;
        }
        // A thread that ended has given up the mutex for good: only its
        // return is left to wait for.
        if (reaper_.joinable()) {
            reaper_.join();
        }
        try {
            reaper_ = std::thread([this] { reap(); });
            reaper_running_ = true;
        } catch (const std::system_error&) {
        }
    }

    // kept_ is in the order the items came. The thread stays while items
    // come within an item's life of each other, so that a shelf used over
    // and over does not start a thread each time.
    void reap()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            if (closed_) {
                break;
            }
            if (kept_.empty()) {
                if (!wake_.wait_for(lock, life_, [this] { return closed_ || !kept_.empty(); })) {
                    break;
                }
                continue;
            }
            const Clock::time_point now = Clock::now();
            size_t expired = 0;
            while (expired < kept_.size() && kept_[expired].since + life_ <= now) {
                ++expired;
            }
            if (expired == 0) {
                wake_.wait_until(lock, kept_.front().since + life_);
                continue;
            }
            std::vector<T> old;
            for (size_t i = 0; i < expired; ++i) {
                cost_ -= kept_[i].cost;
                old.push_back(std::move(kept_[i].item));
            }
            kept_.erase(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(expired));
            lock.unlock();
            for (T& t : old) {
                release_(t);
            }
            lock.lock();
        }
        reaper_running_ = false;
        wake_.notify_all();
    }

    const Release release_;
    const size_t max_cost_;
    const Clock::duration default_life_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Kept> kept_;
    size_t cost_ = 0;
    Clock::duration life_;
    std::thread reaper_;
    bool reaper_running_ = false;
    bool closed_ = false;
};

// Static storage for a library's shelf: nothing on the heap is left behind
// when the library is unloaded.
template <class T>
using ShelfStorage = typename std::aligned_storage<sizeof(IdleShelf<T>), alignof(IdleShelf<T>)>::type;

}  // namespace vybase
