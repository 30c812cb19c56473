/*
 * Counts the processors this process may run on and the block reads of the calling thread, with
 * fallbacks outside Linux.
 */
#include "Processors.h"

#include <sched.h>
#include <sys/resource.h>

#include <thread>

namespace ZYLGenerator {

unsigned UsableProcessors() {
#if defined(__linux__)
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        int count = CPU_COUNT(&allowed);
        if (count > 0) return static_cast<unsigned>(count);
    }
#endif
    // Also reached on Linux when the affinity query fails; hardware_concurrency may answer 0 for
    // unknown, hence the minimum of 1.
    unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? cores : 1;
}

std::uint64_t BlocksReadByThisThread() {
#if defined(__linux__)
    struct rusage usage;
    if (getrusage(RUSAGE_THREAD, &usage) == 0) return static_cast<std::uint64_t>(usage.ru_inblock);
#endif
    return 0;
}

}  // namespace ZYLGenerator
