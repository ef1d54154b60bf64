// Which failures of a repeating attempt (a reconnect, a discovery round, a
// download, a wait for frames) to log while the cause stays: the first at a
// place (an address, a device), then one only when its reason changes, and
// one line when the place works again, so hours of retries leave a few
// lines instead of one per attempt. Thread-safe; header-only, so that the
// program uses it as the libraries do.
#pragma once

#include <map>
#include <mutex>
#include <string>

namespace vybase {

class RepeatFailures {
public:
    // Whether this failure is to be logged: the place's first one, or one
    // whose reason differs from the last of that place.
    bool failed(const std::string& place, const std::string& reason)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = absent_.find(place);
        if (it != absent_.end() && it->second.reason == reason) {
            ++it->second.unlogged;
            return false;
        }
        absent_[place] = Absence{reason, 0};
        return true;
    }
    // The place works again. True when it had failed, so that its return is
    // to be logged; *unlogged (may be null) is how many of its failures went
    // unlogged since the last logged one. Its next failure is logged again.
    bool succeeded(const std::string& place, int* unlogged = nullptr)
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

private:
    struct Absence {
        std::string reason;
        int unlogged = 0;
    };
    std::mutex mutex_;
    std::map<std::string, Absence> absent_;
};

}  // namespace vybase
