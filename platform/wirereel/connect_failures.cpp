/*
 * Keeps one Absence per address: failed logs only a first or changed reason and counts the repeats
 * it suppresses, while connected hands back that count and forgets the address.
 */
#include "connect_failures.h"

namespace wirereel {
namespace detail {

bool ConnectFailures::failed(const std::string& address, const std::string& reason)
{
    auto it = absent_.find(address);
    if (it != absent_.end() && it->second.reason == reason) {
        ++it->second.unlogged;
        return false;
    }
    // A new address or a changed reason replaces the entry and restarts the unlogged count at
    // zero.
    absent_[address] = Absence{reason, 0};
    return true;
}

int ConnectFailures::connected(const std::string& address)
{
    auto it = absent_.find(address);
    if (it == absent_.end()) {
        return 0;
    }
    const int unlogged = it->second.unlogged;
    absent_.erase(it);
    return unlogged;
}

}  // namespace detail
}  // namespace wirereel
