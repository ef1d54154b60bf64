// Keeps the machine busy for a scope, so that a row is measured at a load of
// its own choosing: child processes that only spin, killed at the end. Their
// CPU time is their own, not the benchmark process's. Or keeps the process
// to half the processors it may use, as taskset would.
#pragma once

#include <dirent.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace bench {

class BusyMachine {
public:
    // `per_processor` spinning processes for each processor; none for 0.
    explicit BusyMachine(int per_processor)
    {
        const long processors = sysconf(_SC_NPROCESSORS_ONLN);
        for (long i = 0; i < per_processor * processors; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                // Gone with the benchmark, however it ends.
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                for (volatile unsigned long n = 0;; n = n + 1) {
                }
            }
            if (pid > 0) {
                children_.push_back(pid);
            }
        }
        if (!children_.empty()) {
            // Long enough for the load to be seen as it is.
            std::this_thread::sleep_for(std::chrono::seconds(2));
        }
    }
    ~BusyMachine()
    {
        for (pid_t pid : children_) {
            kill(pid, SIGKILL);
        }
        for (pid_t pid : children_) {
            waitpid(pid, nullptr, 0);
        }
    }
    BusyMachine(const BusyMachine&) = delete;
    BusyMachine& operator=(const BusyMachine&) = delete;

private:
    std::vector<pid_t> children_;
};

// Every thread of the process, those to come too, on the first half of the
// processors the calling thread may use, for the scope; then on all of them
// again.
class HalfTheProcessors {
public:
    HalfTheProcessors()
    {
        CPU_ZERO(&all_);
        sched_getaffinity(0, sizeof all_, &all_);
        cpu_set_t half;
        CPU_ZERO(&half);
        for (int cpu = 0, kept = 0, count = CPU_COUNT(&all_); cpu < CPU_SETSIZE && kept < count / 2; ++cpu) {
            if (CPU_ISSET(cpu, &all_)) {
                CPU_SET(cpu, &half);
                ++kept;
            }
        }
        if (CPU_COUNT(&half) > 0) {
            every_thread(half);
        }
    }
    ~HalfTheProcessors() { every_thread(all_); }
    HalfTheProcessors(const HalfTheProcessors&) = delete;
    HalfTheProcessors& operator=(const HalfTheProcessors&) = delete;

private:
    // Threads made later take the mask of the thread that makes them.
    static void every_thread(const cpu_set_t& set)
    {
        DIR* tasks = opendir("/proc/self/task");
        if (tasks == nullptr) {
            sched_setaffinity(0, sizeof set, &set);
            return;
        }
        while (const dirent* task = readdir(tasks)) {
            const pid_t tid = static_cast<pid_t>(std::atoi(task->d_name));
            if (tid > 0) {
                sched_setaffinity(tid, sizeof set, &set);
            }
        }
        closedir(tasks);
    }

    cpu_set_t all_;
};

// The setting a pool row runs in, by its first argument: 0 as the machine
// is, 1 beside two spinning processes per processor, 2 on half the
// processors.
class RowSetting {
public:
    explicit RowSetting(int setting)
    {
        if (setting == 1) {
            busy_ = std::make_unique<BusyMachine>(2);
        } else if (setting == 2) {
            half_ = std::make_unique<HalfTheProcessors>();
        }
    }
    static const char* name(int setting)
    {
        return setting == 1 ? "busy" : setting == 2 ? "half the processors" : "as the machine is";
    }

private:
    std::unique_ptr<BusyMachine> busy_;
    std::unique_ptr<HalfTheProcessors> half_;
};

}  // namespace bench
