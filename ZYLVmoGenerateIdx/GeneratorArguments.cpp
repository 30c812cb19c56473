/*
 * Turns the command line into the index path and the directories to walk, and holds the usage,
 * help and version texts. ParseArguments checks only the number of arguments and that the output
 * path is not empty; it does not look at whether a directory exists or is readable.
 */
#include "GeneratorArguments.h"

#include "ZYLSeparators.h"

namespace ZYLGenerator {

// The job library's generation codes name the same extension; the generator links nothing of the
// library, so it keeps its own.
const char kIndexExtension[] = ".ZYLNxoIdx";

const char kUsageLine[] = "usage: ZYLVmoGenerateIdx OUTPUT_PATH DIRECTORY...";
// The ranges and defaults are plain text here, not built from constants, so a change to a
// setting's limits has to be made in this text as well.
const char kUsageDetails[] =
    "Writes OUTPUT_PATH.ZYLNxoIdx, the sorted index of the regular files under each DIRECTORY,\n"
    "through a temporary file and a rename, so an earlier index stays whole on failure.\n"
    "The batch job starts it with its output path and directories. Exit status: 0 the index was\n"
    "written; 1 a directory could not be read or the index could not be written (the reason\n"
    "on standard error); 2 a usage error, or a setting below out of its range.\n"
    "\n"
    "Environment:\n"
    "  ZYL_GENERATOR_LISTING_CACHE=DIR   keep each directory's listing in DIR (one file per "
    "index)\n"
    "                and on the next run read again only the directories whose identity or time\n"
    "                stamp changed; the index stays the same as without it. Unset: no cache.\n"
    "  ZYL_GENERATOR_THREADS=N   the most threads that walk the trees, 1 to 256 (unset: at most\n"
    "                8, and no more than the processors); the index does not depend on it.\n"
    "\n"
    "For tests only:\n"
    "  ZYL_GENERATOR_FAIL_AFTER_BYTES=N   writing the index fails as on a full disk past N bytes\n"
    "  ZYL_GENERATOR_KEPT_DIRECTORIES=N   keep N directories open (0 to 1048576) in place of the\n"
    "                budget derived from the limit of open files\n"
    "  ZYL_GENERATOR_PROGRESS_MS=N   the least time between two progress lines, 0 to 3600000\n"
    "                (unset: 250)\n"
    "  ZYL_GENERATOR_CACHE_WINDOW_MS=N   how close to the clock a stamp leaves a directory out\n"
    "                of the listing cache, 0 to 3600000 (unset: 3000)\n"
    "  ZYL_GENERATOR_SHOW_HELPERS   set: after the walk, how many helper threads it started\n"
    "  ZYL_GENERATOR_REPORT_CACHE   set: after the index, how many directories the cache listed\n"
    "\n"
    "Options, each alone:\n"
    "  -h, --help   show this text\n"
    "  --version    show the version\n";

// The pieces join at compile time, so ZYL_VERSION must expand to a string literal.
const char kVersionText[] = "ZYLVmoGenerateIdx " ZYL_VERSION "\n";

// Expects the arguments without the program's name: the output path first, then at least one
// directory. On false, parsed is left untouched. A lone --help also gives false, being fewer than
// two arguments.
bool ParseArguments(const std::vector<std::string>& args, GeneratorArguments& parsed) {
    // An empty output path would put ".ZYLNxoIdx" into whatever the working directory is.
    if (args.size() < 2 || args[0].empty()) return false;
    // The extension is always appended, so "out" becomes "out.ZYLNxoIdx" and a path that already
    // ends in it gets it twice.
    parsed.indexPath = ZYLSystem::NativeSeparators(args[0]) + kIndexExtension;
    parsed.directories.clear();
    parsed.givenDirectories.clear();
    for (size_t i = 1; i < args.size(); ++i) {
        // Both lists grow together, so the same position in each is the same directory: here as it
        // was typed, in the other with the system's separators.
        parsed.givenDirectories.push_back(args[i]);
        parsed.directories.push_back(ZYLSystem::NativeSeparators(args[i]));
    }
    return true;
}

}  // namespace ZYLGenerator
