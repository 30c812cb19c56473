// Helpers for the generator's tests: building trees, reading an index back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "GeneratorRunner.h"
#include "ZYLIndexHeader.h"
#include "ZYLTestSupport.h"

namespace ZYLGeneratorTest {

namespace fs = std::filesystem;

// A regular file with its parent directories.
void Touch(const fs::path& file, const std::string& content = "x");

// A path as the generator's argument (UTF-8).
inline std::string Arg(const fs::path& path) {
    return ZYLTest::Utf8(path);
}

// The index that the generator writes for an output path.
fs::path IndexFile(const fs::path& output);

// The "directory" line for a plain directory argument (only backslashes to escape).
std::string DirectoryLine(const std::string& given);

// The names in a directory, sorted.
std::vector<std::string> Names(const fs::path& directory);

// The regular files below root (symbolic links not followed), relative, "/" between names, as
// UTF-8, sorted byte by byte.
std::vector<std::string> RegularFilesOnDisk(const fs::path& root);

// An index read back by the rules of docs/INDEX_FORMAT.md, independently of the generator.
struct ParsedIndex {
    bool valid = false;
    std::string problem;
    std::vector<std::pair<std::string, std::vector<std::string>>> directories;
};
ParsedIndex ParseIndex(const std::string& text);

// The generator run as an unprivileged user (see ZYLTest::RunUnprivileged), from a copy that the
// user can reach wherever the build tree lies.
GeneratorRun RunGeneratorUnprivileged(const std::vector<std::string>& args,
                                      const fs::path& generator = ZYLTest::RealGenerator());

}  // namespace ZYLGeneratorTest
