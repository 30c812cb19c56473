/*
 * Keeps one table of system calls, filled with the real ones at static initialization; Calls
 * answers a reference to it, so a replacement shows through references already held.
 */
#include "ZYLSystemCalls.h"

namespace ZYLSystem {

namespace {

// posix_spawn_file_actions_addclosefrom_np came with glibc 2.34.
#if defined(__GLIBC__) && defined(__GLIBC_PREREQ)
#if __GLIBC_PREREQ(2, 34)
#define ZYL_HAVE_ADDCLOSEFROM 1
#endif
#endif

#if defined(ZYL_HAVE_ADDCLOSEFROM)
constexpr auto kAddCloseFrom = &posix_spawn_file_actions_addclosefrom_np;
#else
// A null of the same type keeps the table's layout equal everywhere, and the choice becomes a test
// at run time.
constexpr int (*kAddCloseFrom)(posix_spawn_file_actions_t*, int) = nullptr;
#endif

DIR* OpenDescriptorList() {
    return ::opendir("/proc/self/fd");
}

SystemCalls g_calls = RealSystemCalls();

}  // namespace

const SystemCalls& Calls() {
    return g_calls;
}

SystemCalls RealSystemCalls() {
    return SystemCalls{&::posix_spawn, &::waitid, &::waitpid, kAddCloseFrom, &OpenDescriptorList};
}

SystemCalls ReplaceSystemCalls(const SystemCalls& calls) {
    const SystemCalls previous = g_calls;
    g_calls = calls;
    return previous;
}

}  // namespace ZYLSystem
