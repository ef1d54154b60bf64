#include "keep_alive.h"

#include "streamnet_log.h"

#include <chrono>
#include <system_error>

namespace streamnet {
namespace detail {

bool KeepAlive::start(std::function<void()> tick, std::function<int()> period_ms)
{
    if (thread_.joinable()) {
        return true;
    }
    tick_ = std::move(tick);
    period_ms_ = std::move(period_ms);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        running_ = true;
    }
    try {
        thread_ = std::thread(&KeepAlive::loop, this);
    } catch (const std::system_error&) {
        std::lock_guard<std::mutex> lock(mutex_);
        running_ = false;
        SN_ERROR("Create keep alive send thread failed.");
        return false;
    }
    SN_INFO("Create keep alive send thread success.");
    return true;
}

void KeepAlive::stop()
{
    if (!thread_.joinable()) {
        return;
    }
    SN_INFO("stop keep alive thread.");
    {
        std::lock_guard<std::mutex> lock(mutex_);
        running_ = false;
    }
    wake_.notify_all();
    thread_.join();
    SN_INFO("stop keep alive thread success.");
}

void KeepAlive::loop()
{
    // The first tick comes one period after the start: a tick at once would
    // run whenever the new thread is first scheduled, before or after the
    // stream connected, and could join a command the stream sends then.
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait_for(lock, std::chrono::milliseconds(period_ms_()), [this] { return !running_; });
        if (!running_) {
            break;
        }
        lock.unlock();
        tick_();
        lock.lock();
    }
    SN_INFO("Keep alive thread finished.");
}

}  // namespace detail
}  // namespace streamnet
