#pragma once
// The CPU time of the calling thread: on a machine shared with other work, the time a step took on the CPU,
// without the time it waited for one.

#include <time.h>

inline double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}
