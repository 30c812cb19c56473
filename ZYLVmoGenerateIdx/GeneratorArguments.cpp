#include "GeneratorArguments.h"

#include "ZYLSeparators.h"

namespace ZYLGenerator {

// The job library's generation codes name the same extension; the generator links nothing of the
// library, so it keeps its own.
const char kIndexExtension[] = ".ZYLNxoIdx";

const char kUsageLine[] = "usage: ZYLVmoGenerateIdx OUTPUT_PATH DIRECTORY...";
const char kUsageDetails[] =
    "Writes OUTPUT_PATH.ZYLNxoIdx, the sorted index of the regular files under each DIRECTORY,\n"
    "through a temporary file and a rename, so an earlier index stays whole on failure.\n"
    "The batch job starts it with its output path and directories. Exit status: 0 the index was\n"
    "written; 1 a directory could not be read or the index could not be written (the reason\n"
    "on standard error); 2 a usage error.\n"
    "\n"
    "Environment:\n"
    "  ZYL_GENERATOR_LISTING_CACHE=DIR   keep each directory's listing in DIR (one file per "
    "index)\n"
    "                and on the next run read again only the directories whose identity or time\n"
    "                stamp changed; the index stays the same as without it. Unset: no cache.\n"
    "\n"
    "Options, each alone:\n"
    "  -h, --help   show this text\n"
    "  --version    show the version\n";

const char kVersionText[] = "ZYLVmoGenerateIdx " ZYL_VERSION "\n";

bool ParseArguments(const std::vector<std::string>& args, GeneratorArguments& parsed) {
    // An empty output path would put ".ZYLNxoIdx" into whatever the working directory is.
    if (args.size() < 2 || args[0].empty()) return false;
    parsed.indexPath = ZYLSystem::NativeSeparators(args[0]) + kIndexExtension;
    parsed.directories.clear();
    parsed.givenDirectories.clear();
    for (size_t i = 1; i < args.size(); ++i) {
        parsed.givenDirectories.push_back(args[i]);
        parsed.directories.push_back(ZYLSystem::NativeSeparators(args[i]));
    }
    return true;
}

}  // namespace ZYLGenerator
