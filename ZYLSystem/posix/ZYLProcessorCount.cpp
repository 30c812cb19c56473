#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "ZYLProcessorCount.h"

namespace ZYLSystem {

namespace {

#if defined(__linux__)
// The processors in the affinity mask; 0 when it cannot be had. The mask grows until it holds
// every processor the system knows.
std::size_t AffinityProcessors() {
    for (int processors = 1024; processors <= (1 << 20); processors *= 2) {
        cpu_set_t* set = CPU_ALLOC(processors);
        if (!set) return 0;
        const std::size_t size = CPU_ALLOC_SIZE(processors);
        CPU_ZERO_S(size, set);
        const int result = sched_getaffinity(0, size, set);
        const std::size_t count =
            result == 0 ? static_cast<std::size_t>(CPU_COUNT_S(size, set)) : 0;
        CPU_FREE(set);
        if (result == 0) return count;
        if (errno != EINVAL) return 0;
    }
    return 0;
}
#endif

}  // namespace

std::size_t UsableProcessors() {
    std::size_t processors = 0;
#if defined(__linux__)
    processors = AffinityProcessors();
#endif
    if (processors == 0) processors = std::thread::hardware_concurrency();
    if (processors == 0) processors = 1;
#if defined(__linux__)
    const auto limit = ProcessCgroupProcessorLimit("/proc/self/cgroup", "/sys/fs/cgroup");
    if (limit && *limit < processors) processors = *limit;
#endif
    return processors;
}

}  // namespace ZYLSystem
