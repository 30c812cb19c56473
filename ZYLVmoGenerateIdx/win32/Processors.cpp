#include "Processors.h"

#include <windows.h>

namespace ZYLGenerator {

// Windows counts the reads of a process's files, not those of directories by thread: the walk
// keeps to the processors there.
std::uint64_t BlocksReadByThisThread() {
    return 0;
}

}  // namespace ZYLGenerator
