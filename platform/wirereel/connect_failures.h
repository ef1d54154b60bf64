// Which failed connections to log while a camera stays away: the first
// failure at an address, then one only when its reason changes, so hours of
// retries leave a few lines instead of one per attempt.
#pragma once

#include <map>
#include <string>

namespace wirereel {
namespace detail {

class ConnectFailures {
public:
    // Whether this failure is to be logged: the address's first one, or one
    // whose reason differs from the last of that address.
    bool failed(const std::string& address, const std::string& reason);
    // The address connected: how many of its failures went unlogged since
    // the last logged one; its next failure is logged again.
    int connected(const std::string& address);

private:
    struct Absence {
        std::string reason;
        int unlogged = 0;
    };
    std::map<std::string, Absence> absent_;
};

}  // namespace detail
}  // namespace wirereel
