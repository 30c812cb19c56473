// Walks the directory trees, the calling thread alone at first and with helper threads once there
// is work to share, each taking whole directories.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "Failure.h"
#include "IndexTree.h"
#include "ListingCache.h"
#include "WalkProgress.h"

namespace ZYLGenerator {

// The most threads that walk: while every directory comes from the cache, and once the walk has
// been seen to wait on the disk for its reads.
struct WalkThreadLimits {
    unsigned processors = 1;
    unsigned waitingOnDisk = 1;
};

// What the walk may use, as its caller decides.
struct WalkLimits {
    WalkThreadLimits threads;
    // The most directories kept open for their subdirectories, in place of the budget derived
    // from the limit of open files (for tests: a budget past the limit makes the system run out).
    std::optional<long> keptDirectories;
};

// Every regular file under each directory of roots. Every root is checked, in order, before
// any tree is walked. False with failure when a directory cannot be read; the first failure
// found is the one reported. limits: how many threads may walk (see WalkThreadLimits), and how many
// directories they keep open. progress,
// when given, hears of every directory read, and is finished before the answer. cache, when given,
// lists the directories that did not change since its walk and learns the others. helpers, when
// given, learns how many threads were started beside the calling thread.
bool WalkTrees(const std::vector<std::string>& roots, const WalkLimits& limits, IndexTree& tree,
               Failure& failure, WalkProgress* progress = nullptr, ListingCache* cache = nullptr,
               size_t* helpers = nullptr);

// The most threads while the directories come from the cache and the disk, up to which the walk
// keeps reads in flight once it waits on the disk (where the system tells; not on Windows).
constexpr unsigned kThreadsWaitingOnDisk = 64;

// The most walking threads: asked for both (ZYL_GENERATOR_THREADS) when it is not 0; otherwise the
// processors that this process may run on, at most 8, and kThreadsWaitingOnDisk.
WalkThreadLimits WalkThreads(unsigned asked);

}  // namespace ZYLGenerator
