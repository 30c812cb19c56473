#include "Processors.h"

#include <windows.h>

#include <bitset>
#include <thread>

namespace ZYLGenerator {

unsigned UsableProcessors() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
        return static_cast<unsigned>(std::bitset<sizeof(DWORD_PTR) * 8>(process).count());
    }
    unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? cores : 1;
}

// Windows counts the reads of a process's files, not those of directories by thread: the walk
// keeps to the processors there.
std::uint64_t BlocksReadByThisThread() {
    return 0;
}

}  // namespace ZYLGenerator
