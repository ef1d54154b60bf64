// Things a library keeps for the next user of their kind: buffers of a
// dropped picture for the next picture of the same size. Each waits on the
// shelf a limited time; one not taken again by then serves no one (the
// buffers of a window closed long ago) and is released by a thread of the
// shelf's own, which sleeps until the oldest item's time is up. The items
// beyond a cost cap are released at once, oldest first.
#pragma once

#include <stddef.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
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
    // The shelves live as long as the process: their thread is never joined.
    IdleShelf(const IdleShelf&) = delete;
    IdleShelf& operator=(const IdleShelf&) = delete;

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
            start_reaper();
            if (was_empty) {
                wake_.notify_one();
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
        wake_.notify_one();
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
        if (reaper_started_) {
            return;
        }
        try {
            std::thread([this] { reap(); }).detach();
            reaper_started_ = true;
        } catch (const std::system_error&) {
        }
    }

    // kept_ is in the order the items came.
    void reap()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            if (kept_.empty()) {
                wake_.wait(lock, [this] { return !kept_.empty(); });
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
    }

    const Release release_;
    const size_t max_cost_;
    const Clock::duration default_life_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Kept> kept_;
    size_t cost_ = 0;
    Clock::duration life_;
    bool reaper_started_ = false;
};

}  // namespace vybase
