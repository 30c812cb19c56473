/*
 * Removes matching options in one pass by moving the arguments it keeps towards the front of argv;
 * a flag without "=" directly after it is kept.
 */
#include "ZYLBenchFlags.h"

#include <cstdlib>
#include <cstring>

namespace ZYLBench {

long TakeLongFlag(int& argc, char** argv, const char* flag, long fallback) {
    const std::size_t length = std::strlen(flag);
    long value = fallback;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], flag, length) == 0 && argv[i][length] == '=') {
            value = std::atol(argv[i] + length + 1);
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    return value;
}

}  // namespace ZYLBench
