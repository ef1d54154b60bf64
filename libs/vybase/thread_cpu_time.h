// Processor time of the calling thread: the one reader of the libraries and
// the program, for time limits that a busy machine must not shorten and for
// the cost of work beside its clock time.
#pragma once

#include <cstdint>

namespace vybase {

// Processor time the calling thread has used, in nanoseconds; 0 when the
// system cannot tell.
int64_t thread_cpu_ns();

// The same in seconds.
double thread_cpu_seconds();

}  // namespace vybase
