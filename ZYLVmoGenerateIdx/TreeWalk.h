// Walks the directory trees with a small pool of threads, each taking whole directories.
#pragma once

#include <string>
#include <vector>

#include "Failure.h"
#include "IndexTree.h"
#include "ListingCache.h"
#include "WalkProgress.h"

namespace ZYLGenerator {

// Every regular file under each directory of roots. Every root is checked, in order, before
// any tree is walked. False with failure when a directory cannot be read; the first failure
// found is the one reported. threads: how many threads walk, at least one. progress, when given,
// hears of every directory read, and is finished before the answer. cache, when given, lists the
// directories that did not change since its walk and learns the others.
bool WalkTrees(const std::vector<std::string>& roots, unsigned threads, IndexTree& tree,
               Failure& failure, WalkProgress* progress = nullptr, ListingCache* cache = nullptr);

// The number of walking threads: ZYL_GENERATOR_THREADS when set, otherwise from the machine.
unsigned WalkThreads();

}  // namespace ZYLGenerator
