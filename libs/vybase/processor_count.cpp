#include "processor_count.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>

namespace vybase {

namespace detail {

namespace {

bool read_file(const std::string& path, std::string* text)
{
    std::ifstream in(path);
    if (!in) {
        return false;
    }
    std::ostringstream all;
    all << in.rdbuf();
    *text = all.str();
    return true;
}

bool read_number(const std::string& path, long long* value)
{
    std::ifstream in(path);
    return static_cast<bool>(in >> *value);
}

// The tighter of two limits, 0 meaning none.
int tighter(int a, int b)
{
    return a == 0 ? b : b == 0 ? a : std::min(a, b);
}

// v2: "max 100000" for none, "150000 100000" for one and a half processors.
int limit_v2(const std::string& directory)
{
    std::string text;
    if (!read_file(directory + "/cpu.max", &text)) {
        return 0;
    }
    std::istringstream fields(text);
    std::string quota;
    long long period = 0;
    if (!(fields >> quota >> period) || quota == "max") {
        return 0;
    }
    try {
        return quota_processors(std::stoll(quota), period);
    } catch (const std::exception&) {
        return 0;
    }
}

int limit_v1(const std::string& directory)
{
    long long quota = -1;
    long long period = 0;
    if (!read_number(directory + "/cpu.cfs_quota_us", &quota) ||
        !read_number(directory + "/cpu.cfs_period_us", &period)) {
        return 0;
    }
    return quota_processors(quota, period);
}

// The tightest limit of `path` and every folder above it, up to `base`.
// A path that the mount does not show (a container sees its own cgroup as
// the root) finds its limits in the folders above that exist.
template <class Limit>
int walk_up(const std::string& base, std::string path, Limit limit)
{
    int found = 0;
    for (;;) {
        found = tighter(found, limit(base + path));
        if (path.empty() || path == "/") {
            return found;
        }
        const std::size_t slash = path.find_last_of('/');
        path = slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
    }
}

bool has_controller(const std::string& list, const std::string& name)
{
    std::istringstream names(list);
    for (std::string one; std::getline(names, one, ',');) {
        if (one == name) {
            return true;
        }
    }
    return false;
}

}  // namespace

int quota_processors(long long quota, long long period)
{
    if (quota <= 0 || period <= 0) {
        return 0;
    }
    const long long whole = (quota + period - 1) / period;
    return static_cast<int>(std::min<long long>(whole, 1 << 20));
}

int cgroup_processor_limit(const std::string& root, const std::string& membership)
{
    int found = 0;
    std::istringstream lines(membership);
    for (std::string line; std::getline(lines, line);) {
        // "hierarchy:controllers:path"; the path may hold colons itself.
        const std::size_t first = line.find(':');
        const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos) {
            continue;
        }
        const std::string controllers = line.substr(first + 1, second - first - 1);
        std::string path = line.substr(second + 1);
        if (path.find("/..") != std::string::npos) {
            continue;  // never outside the mount
        }
        if (line.compare(0, first, "0") == 0 && controllers.empty()) {
            // Mounted at the root, or beside the v1 controllers in a hybrid.
            for (const char* mount : {"", "/unified"}) {
                found = tighter(found, walk_up(root + mount, path, limit_v2));
            }
        } else if (has_controller(controllers, "cpu")) {
            for (const char* mount : {"/cpu,cpuacct", "/cpu"}) {
                found = tighter(found, walk_up(root + mount, path, limit_v1));
            }
        }
    }
    return found;
}

}  // namespace detail

namespace {

constexpr auto kMaskReadEvery = std::chrono::seconds(1);

}  // namespace

int machine_processors()
{
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int>(online) : 1;
}

int usable_processors()
{
    static const int quota = [] {
        std::ifstream in("/proc/self/cgroup");
        std::ostringstream all;
        all << in.rdbuf();
        return detail::cgroup_processor_limit("/sys/fs/cgroup", all.str());
    }();
    // Pools and the load guard ask about once a frame; a mask changes
    // rarely (taskset, a container's cpuset), so each thread reads its own
    // at most once a second.
    thread_local int mask = 0;
    thread_local std::chrono::steady_clock::time_point read_at;
    const auto now = std::chrono::steady_clock::now();
    if (mask <= 0 || now - read_at >= kMaskReadEvery) {
        mask = 0;
        cpu_set_t set;
        CPU_ZERO(&set);
        if (sched_getaffinity(0, sizeof set, &set) == 0) {
            mask = CPU_COUNT(&set);
        }
        if (mask <= 0) {
            mask = machine_processors();
        }
        read_at = now;
    }
    return std::max(1, quota > 0 ? std::min(mask, quota) : mask);
}

}  // namespace vybase
