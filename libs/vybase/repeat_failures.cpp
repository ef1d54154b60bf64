/*
 * Keeps, per place, the reason of its last logged failure and how many repeats went unlogged
 * since, under one mutex; failed() decides whether to log, and succeeded() clears the place.
 */
#include "repeat_failures.h"

namespace vybase {

bool RepeatFailures::failed(const std::string& place, const std::string& reason)
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = absent_.find(place);
    if (it != absent_.end() && it->second.reason == reason) {
        ++it->second.unlogged;
        return false;
    }
    // A new reason replaces the entry and zeroes its count, so unlogged later counts only repeats
    // since this logged failure.
    absent_[place] = Absence{reason, 0};
    return true;
}

bool RepeatFailures::succeeded(const std::string& place, int* unlogged)
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = absent_.find(place);
    if (unlogged != nullptr) {
        *unlogged = it != absent_.end() ? it->second.unlogged : 0;
    }
    if (it == absent_.end()) {
        return false;
    }
    absent_.erase(it);
    return true;
}

}  // namespace vybase
