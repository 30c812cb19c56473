// This thread, and so every program it starts, pinned to the first processor it may run on, until
// the end of the scope (Linux).
#pragma once

#if defined(__linux__)
#include <sched.h>

namespace ZYLTest {

struct PinnedToOneProcessor {
    PinnedToOneProcessor() {
        if (sched_getaffinity(0, sizeof before, &before) != 0) return;
        int first = 0;
        while (!CPU_ISSET(first, &before)) ++first;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        pinned = sched_setaffinity(0, sizeof one, &one) == 0;
    }
    ~PinnedToOneProcessor() { Release(); }
    // Back to the affinity from before, ahead of the scope's end.
    void Release() {
        if (pinned) sched_setaffinity(0, sizeof before, &before);
        pinned = false;
    }
    PinnedToOneProcessor(const PinnedToOneProcessor&) = delete;
    PinnedToOneProcessor& operator=(const PinnedToOneProcessor&) = delete;
    cpu_set_t before{};
    bool pinned = false;
};

}  // namespace ZYLTest
#endif
