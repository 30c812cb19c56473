// cmake --install into a fresh prefix, then a project of its own finds the package, links the
// library and runs; the installed host program finds the installed library by itself.
#include <gtest/gtest.h>

#include "ZYLChildProcess.h"
#include "ZYLTestSupport.h"

namespace {

namespace fs = std::filesystem;
using ZYLTest::ProgramRun;
using ZYLTest::RunProgram;

ProgramRun CMake(const std::vector<std::string>& args) {
    return RunProgram(ZYL_CMAKE_COMMAND, args);
}

TEST(Install, AnotherProjectFindsThePackageAndLinksTheLibrary) {
    ZYLTest::TempDir dir;
    const fs::path prefix = dir.Path() / "prefix";
    const fs::path build = dir.Path() / "consumer-build";

    const ProgramRun install =
        CMake({"--install", ZYL_BUILD_DIR, "--prefix", prefix.string(), "--config", ZYL_CONFIG});
    ASSERT_EQ(install.exitStatus, 0) << install.out << install.err;

    const fs::path lib = prefix / ZYL_INSTALL_LIBDIR;
    for (const fs::path& file :
         {prefix / "bin" / "ZYLBatch", prefix / "bin" / "ZYLVmoGenerateIdx",
          lib / ZYL_JOB_LIBRARY_FILE_NAME, lib / ZYL_PLATFORM_LIBRARY_FILE_NAME,
          prefix / "include" / "ZYLVmoGenerateIdxBatch.h",
          prefix / "include" / "platform" / "ZYLUnicodeString.h",
          prefix / "include" / "platform" / "ZYLBatchHost.h",
          lib / "cmake" / "ZYLVmoGenerateIdxBatch" / "ZYLVmoGenerateIdxBatchConfig.cmake",
          lib / "cmake" / "ZYLVmoGenerateIdxBatch" / "ZYLVmoGenerateIdxBatchConfigVersion.cmake"}) {
        EXPECT_TRUE(fs::exists(file)) << file;
    }
    for (const auto& entry : fs::recursive_directory_iterator(prefix)) {
        EXPECT_EQ(entry.path().filename().string().find("Static"), std::string::npos)
            << "a white-box copy was installed: " << entry.path();
    }

    std::vector<std::string> configure{
        "-S", ZYL_CONSUMER_SOURCE_DIR, "-B", build.string(), "-G", ZYL_CMAKE_GENERATOR,
        "-DCMAKE_PREFIX_PATH=" + prefix.string(), "-DCMAKE_CXX_COMPILER=" ZYL_CXX_COMPILER,
        "-DCMAKE_BUILD_TYPE=" ZYL_CONFIG,
        // The sanitizer build's libraries need the same runtime.
        "-DCMAKE_CXX_FLAGS=" ZYL_CONSUMER_CXX_FLAGS};
    if (!std::string(ZYL_MAKE_PROGRAM).empty()) {
        configure.push_back("-DCMAKE_MAKE_PROGRAM=" ZYL_MAKE_PROGRAM);
    }
    const ProgramRun configured = CMake(configure);
    ASSERT_EQ(configured.exitStatus, 0) << configured.out << configured.err;
    const ProgramRun built = CMake({"--build", build.string()});
    ASSERT_EQ(built.exitStatus, 0) << built.out << built.err;

    const ProgramRun consumer = RunProgram(build / "consumer", {});
    EXPECT_EQ(consumer.exitStatus, 0) << consumer.err;
    EXPECT_EQ(consumer.out, "marker 1, empty path state 3\n");

    // batchmainQST answers 1 for a wrong argument count: the library was found and called.
    const ProgramRun host = RunProgram(prefix / "bin" / "ZYLBatch", {"qst", "one"});
    EXPECT_EQ(host.exitStatus, 1) << host.err;
    EXPECT_EQ(host.err.rfind("ZYLBatch: qst: takes three ARGs, 1 given", 0), 0u) << host.err;
}

}  // namespace
