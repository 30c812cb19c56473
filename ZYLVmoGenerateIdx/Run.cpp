// ZYLVmoGenerateIdx OUTPUT_PATH DIRECTORY...
// Writes OUTPUT_PATH.ZYLNxoIdx, the index of the regular files under each directory
// (docs/INDEX_FORMAT.md). Exit status 0 when the index was written, 1 when a directory could not
// be read or the index could not be written (an earlier index then stays as it was), 2 on a
// usage error.
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "GeneratorArguments.h"
#include "IndexWriter.h"
#include "TreeWalk.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>

#include "WideText.h"
#endif

namespace {

using namespace ZYLGenerator;

int Report(const std::string& message) {
    std::fprintf(stderr, "ZYLVmoGenerateIdx: %s\n", message.c_str());
    return 1;
}

int Generate(const GeneratorArguments& arguments) {
    Failure failure;
    IndexTree tree;
    // The trees are read whole before the index is touched.
    std::unique_ptr<WalkProgress> progress = ProgressOnTerminal();
    if (!WalkTrees(arguments.directories, WalkThreads(), tree, failure, progress.get())) {
        return Report(Describe(failure));
    }
    AtomicFile index;
    if (!index.Create(arguments.indexPath, failure) ||
        !WriteIndex(index, arguments.givenDirectories, tree, failure) || !index.Commit(failure)) {
        return Report(Describe(failure));
    }
    return 0;
}

int Run(const std::vector<std::string>& args) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::printf("%s\n%s", kUsageLine, kUsageDetails);
        return 0;
    }
    GeneratorArguments arguments;
    if (!ParseArguments(args, arguments)) {
        std::fprintf(stderr, "%s\n", kUsageLine);
        return 2;
    }
    try {
        return Generate(arguments);
    } catch (const std::bad_alloc&) {
        return Report("out of memory");
    }
}

}  // namespace

#if defined(_WIN32)
int wmain(int argc, wchar_t** argv) {
    _setmode(_fileno(stderr), _O_BINARY);  // the same message bytes as on every system
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(ToUtf8(argv[i]));
    return Run(args);
}
#else
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return Run(args);
}
#endif
