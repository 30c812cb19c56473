// ZYLVmoGenerateIdx OUTPUT_PATH DIRECTORY...
// Writes OUTPUT_PATH.ZYLNxoIdx, the index of the regular files under each directory
// (docs/INDEX_FORMAT.md). Exit status 0 when the index was written, 1 when a directory could not
// be read or the index could not be written (an earlier index then stays as it was), 2 on a
// usage error or a setting of the environment out of its range (GeneratorSettings.h).
#pragma once

#include <string>
#include <vector>

namespace ZYLGenerator {

// The whole program, from the arguments after its name (UTF-8) to its exit status. The entry of
// each system (posix/Entry.cpp, win32/Entry.cpp) hands them over.
int Run(const std::vector<std::string>& args);

}  // namespace ZYLGenerator
