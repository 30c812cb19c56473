#include "Run.h"

#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "ExitStatus.h"
#include "GeneratorArguments.h"
#include "GeneratorSettings.h"
#include "IndexWriter.h"
#include "ListingCache.h"
#include "TreeWalk.h"

namespace ZYLGenerator {

namespace {

int Report(const std::string& message) {
    std::fprintf(stderr, "ZYLVmoGenerateIdx: %s\n", message.c_str());
    return kFailed;
}

int Generate(const GeneratorArguments& arguments, const GeneratorSettings& settings) {
    Failure failure;
    IndexTree tree;
    // The trees are read whole before the index is touched.
    std::unique_ptr<WalkProgress> progress = ProgressOnTerminal(settings.progressInterval);
    std::unique_ptr<ListingCache> cache = ListingCache::InDirectory(
        settings.listingCache, settings.cacheWindow, arguments.indexPath, arguments.directories);
    const WalkLimits limits{WalkThreads(settings.threads), settings.keptDirectories};
    size_t helpers = 0;
    if (!WalkTrees(arguments.directories, limits, tree, failure, progress.get(), cache.get(),
                   &helpers)) {
        return Report(Describe(failure));
    }
    // For tests: whether the walk shared its work, which no timing could show reliably.
    if (settings.showHelpers) {
        std::fprintf(stderr, "ZYLVmoGenerateIdx: %lu helper threads\n",
                     static_cast<unsigned long>(helpers));
    }
    AtomicFile index(settings.failAfterBytes);
    if (!index.Create(arguments.indexPath, failure) ||
        !WriteIndex(index, arguments.givenDirectories, tree, failure) || !index.Commit(failure)) {
        return Report(Describe(failure));
    }
    // The index is written; a cache that cannot be kept only costs the next run a full walk.
    if (cache && !cache->Save(failure)) Report("warning: " + Describe(failure));
    if (cache && settings.reportCache) {
        std::fprintf(stderr, "ZYLVmoGenerateIdx: listed from cache: %zu\n", cache->Reused());
    }
    return kSucceeded;
}

}  // namespace

int Run(const std::vector<std::string>& args) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::printf("%s\n%s", kUsageLine, kUsageDetails);
        return kSucceeded;
    }
    // One argument alone is never a run, which needs a directory too.
    if (args.size() == 1 && args[0] == "--version") {
        std::fputs(kVersionText, stdout);
        return kSucceeded;
    }
    GeneratorArguments arguments;
    if (!ParseArguments(args, arguments)) {
        std::fprintf(stderr, "%s\n", kUsageLine);
        return kUsageError;
    }
    try {
        // Read once, before anything else is; a value out of its range is the operator's error.
        GeneratorSettings settings;
        std::string message;
        if (!ReadSettings(settings, message)) {
            Report(message);
            return kUsageError;
        }
        return Generate(arguments, settings);
    } catch (const std::bad_alloc&) {
        return Report("out of memory");
    }
}

}  // namespace ZYLGenerator
