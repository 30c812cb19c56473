/*
 * Runs cpack on a build's configuration and picks the package out of the output directory by its
 * extension, reporting problems as test failures.
 */
#include "MakePackage.h"

#include <gtest/gtest.h>

#include "ZYLChildProcess.h"

namespace ZYLTest {

namespace fs = std::filesystem;

fs::path MakePackage(const std::string& generator, const fs::path& build, const fs::path& dir,
                     const std::string& extension, const std::vector<std::string>& defines) {
    fs::create_directories(dir);
    std::vector<std::string> arguments = {
        "-G", generator, "--config", (build / "CPackConfig.cmake").string(), "-B", dir.string()};
    for (const std::string& define : defines) {
        arguments.push_back("-D");
        arguments.push_back(define);
    }
    const ProgramRun cpack = RunProgram(ZYL_CPACK_COMMAND, arguments);
    // Not ASSERT_EQ: gtest's fatal assertions return no value, and this function must return a
    // path.
    EXPECT_EQ(cpack.exitStatus, 0) << cpack.out << cpack.err;
    // Files left in dir by an earlier call count too, so each package needs a directory of its
    // own.
    std::vector<fs::path> made;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() == extension) made.push_back(entry.path());
    }
    EXPECT_EQ(made.size(), 1u) << cpack.out;
    return made.size() == 1 ? made.front() : fs::path();
}

}  // namespace ZYLTest
