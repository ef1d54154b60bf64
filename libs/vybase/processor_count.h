// The processors this process may run on: its affinity mask, limited by a
// container's CPU quota where one is set. Pools size themselves by it and
// the spare-processor guard compares the machine's load with it.
#pragma once

#include <string>

namespace vybase {

// Processors in the calling thread's affinity mask (what taskset or
// sched_setaffinity left it), at most the CPU quota of its cgroup rounded
// up; at least 1. Each thread reads its mask at most once a second, the
// quota once.
int usable_processors();

// Processors online on the machine.
int machine_processors();

namespace detail {

// Whole processors a quota of `quota` microseconds per `period` allows,
// rounded up; 0 for no quota (a negative quota or a period that is not
// positive).
int quota_processors(long long quota, long long period);

// The tightest quota on the way from the process's cgroup up to the root of
// the hierarchy mounted at `root` (cgroup v2 "cpu.max" there or below
// "unified", v1 "cpu.cfs_quota_us" and "cpu.cfs_period_us" below
// "cpu,cpuacct" or "cpu");
// `membership` is the text of /proc/self/cgroup. 0 where none is set.
int cgroup_processor_limit(const std::string& root, const std::string& membership);

}  // namespace detail

}  // namespace vybase
