/*
 * Reads the calling thread's processor clock, answering 0 when clock_gettime fails, and gives it
 * in nanoseconds or seconds.
 */
#include "thread_cpu_time.h"

#include <ctime>

namespace vybase {

int64_t thread_cpu_ns()
{
    timespec now{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0) {
        return 0;
    }
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

double thread_cpu_seconds()
{
    return static_cast<double>(thread_cpu_ns()) * 1e-9;
}

}  // namespace vybase
