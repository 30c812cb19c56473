#include <windows.h>

#include <thread>

#include "ZYLProcessorCount.h"

namespace ZYLSystem {

// The processors of the process affinity mask (of its processor group).
std::size_t UsableProcessors() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    std::size_t processors = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) {
        for (; process != 0; process &= process - 1) ++processors;
    }
    if (processors == 0) processors = std::thread::hardware_concurrency();
    return processors == 0 ? 1 : processors;
}

}  // namespace ZYLSystem
