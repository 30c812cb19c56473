/*
 * Takes the calling thread's count of block reads from the kernel, on Linux alone.
 */
#include "Processors.h"

#include <sys/resource.h>

namespace ZYLGenerator {

std::uint64_t BlocksReadByThisThread() {
#if defined(__linux__)
    struct rusage usage;
    if (getrusage(RUSAGE_THREAD, &usage) == 0) return static_cast<std::uint64_t>(usage.ru_inblock);
#endif
    // Also reached on Linux when getrusage fails, so zero can mean unknown.
    return 0;
}

}  // namespace ZYLGenerator
