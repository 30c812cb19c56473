// The command line: ZYLVmoGenerateIdx OUTPUT_PATH DIRECTORY...
#pragma once

#include <string>
#include <vector>

namespace ZYLGenerator {

extern const char kIndexExtension[];  // what the index path adds to OUTPUT_PATH
extern const char kUsageLine[];
extern const char kUsageDetails[];  // what --help adds to the usage line
extern const char kVersionText[];   // what --version shows, one line

struct GeneratorArguments {
    std::string indexPath;                      // OUTPUT_PATH and kIndexExtension, native
    std::vector<std::string> directories;       // native, to open
    std::vector<std::string> givenDirectories;  // as given, for the index
};

// The arguments after the program's name, all UTF-8. False on a usage error: no output path (or
// an empty one), or no directory.
bool ParseArguments(const std::vector<std::string>& args, GeneratorArguments& parsed);

}  // namespace ZYLGenerator
