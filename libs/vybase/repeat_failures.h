// Which failures of a repeating attempt (a reconnect, a discovery round, a
// download, a wait for frames) to log while the cause stays: the first at a
// place (an address, a device), then one only when its reason changes, and
// one line when the place works again, so hours of retries leave a few
// lines instead of one per attempt. Thread-safe.
#pragma once

#include <map>
#include <mutex>
#include <string>

namespace vybase {

class RepeatFailures {
public:
    // Whether this failure is to be logged: the place's first one, or one
    // whose reason differs from the last of that place.
    bool failed(const std::string& place, const std::string& reason);
    // The place works again. True when it had failed, so that its return is
    // to be logged; *unlogged (may be null) is how many of its failures went
    // unlogged since the last logged one. Its next failure is logged again.
    bool succeeded(const std::string& place, int* unlogged = nullptr);

private:
    struct Absence {
        std::string reason;
        int unlogged = 0;
    };
    std::mutex mutex_;
    std::map<std::string, Absence> absent_;
};

}  // namespace vybase
