// CPU time of each thread of this process, read from the scheduler's
// per-thread figures (nanoseconds), so that a row can tell which thread spent
// what between two readings.
#pragma once

#include <dirent.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace bench {

class ThreadTimes {
public:
    // The threads alive now, each with its CPU time so far.
    static ThreadTimes now()
    {
        ThreadTimes times;
        DIR* tasks = opendir("/proc/self/task");
        if (tasks == nullptr) {
            return times;
        }
        while (const dirent* task = readdir(tasks)) {
            const long tid = std::atol(task->d_name);
            if (tid <= 0) {
                continue;
            }
            const std::string path = "/proc/self/task/" + std::to_string(tid) + "/schedstat";
            if (FILE* file = std::fopen(path.c_str(), "r")) {
                unsigned long long ns = 0;
                if (std::fscanf(file, "%llu", &ns) == 1) {
                    times.ns_[tid] = ns;
                }
                std::fclose(file);
            }
        }
        closedir(tasks);
        return times;
    }

    static long this_thread() { return static_cast<long>(syscall(SYS_gettid)); }

    // Milliseconds each thread alive at both readings spent from `before` to
    // this one, by thread id.
    std::map<long, double> since(const ThreadTimes& before) const
    {
        std::map<long, double> spent;
        for (const auto& [tid, ns] : ns_) {
            const auto then = before.ns_.find(tid);
            if (then != before.ns_.end() && ns >= then->second) {
                spent[tid] = static_cast<double>(ns - then->second) / 1e6;
            }
        }
        return spent;
    }

    // The busiest thread other than `except` in `spent`: its milliseconds,
    // and the rest of those threads' in *others.
    static double busiest_other(const std::map<long, double>& spent, long except, double* others)
    {
        double busiest = 0;
        double total = 0;
        for (const auto& [tid, ms] : spent) {
            if (tid == except) {
                continue;
            }
            total += ms;
            busiest = ms > busiest ? ms : busiest;
        }
        *others = total - busiest;
        return busiest;
    }

private:
    std::map<long, unsigned long long> ns_;
};

}  // namespace bench
