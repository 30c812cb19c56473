// The .deb and the .zip as a user gets them: made by cpack, unpacked, and a job run from the
// install root inside with only ZYLInstallPath set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InstalledJob.h"
#include "MakePackage.h"
#include "ZYLChildProcess.h"
#include "ZYLTestEnvironment.h"
#include "ZYLTestSupport.h"

namespace {

namespace fs = std::filesystem;
using ZYLTest::MakePackage;
using ZYLTest::ProgramRun;
using ZYLTest::RunProgram;

// The install root that the .deb's documentation names.
const fs::path kDebRoot = "opt/ZYLVmoGenerateIdxBatch";

std::string Field(const fs::path& deb, const std::string& name) {
    // The returned text keeps the newline that dpkg-deb prints after a field's value, so callers
    // compare with a trailing "\n". A failed run is recorded but does not stop the test, and
    // whatever was printed is still returned.
    const ProgramRun field = RunProgram(ZYL_DPKG_DEB, {"--field", deb.string(), name});
    EXPECT_EQ(field.exitStatus, 0) << field.err;
    return field.out;
}

TEST(Package, DebUnpackedRunsAJobFromItsInstallRootUnderOpt) {
    if (std::string(ZYL_DPKG_DEB).empty()) GTEST_SKIP() << "dpkg-deb is not installed";
    ZYLTest::TempDir dir;
    const fs::path deb = MakePackage("DEB", ZYL_BUILD_DIR, dir.Path() / "packages", ".deb");
    ASSERT_FALSE(deb.empty());
    EXPECT_EQ(Field(deb, "Package"), "zylvmogenerateidxbatch\n");
    EXPECT_EQ(Field(deb, "Version"), ZYL_VERSION "\n");
    // What the system must provide: the C library; the C++ runtime is linked in.
    EXPECT_NE(Field(deb, "Depends").find("libc6"), std::string::npos);
    EXPECT_EQ(Field(deb, "Depends").find("libstdc++6"), std::string::npos);

    const fs::path unpacked = dir.Path() / "unpacked";
    const ProgramRun extract = RunProgram(ZYL_DPKG_DEB, {"-x", deb.string(), unpacked.string()});
    ASSERT_EQ(extract.exitStatus, 0) << extract.err;
    // Nothing outside the install root.
    for (const auto& entry : fs::recursive_directory_iterator(unpacked)) {
        const fs::path inside = entry.path().lexically_relative(unpacked);
        const bool aboveRoot = inside == "opt" || inside == kDebRoot;
        const bool belowRoot = inside.lexically_relative(kDebRoot).begin()->string() != "..";
        EXPECT_TRUE(aboveRoot || belowRoot) << "outside the install root: " << inside;
    }
    ZYLTest::ExpectJobRunsFromRoot(unpacked / kDebRoot, dir.Path());
}

TEST(Package, ZipUnpackedRunsAJobUnderWine) {
    const fs::path build = ZYL_WINDOWS_PACKAGE_BUILD_DIR;
    if (!fs::exists(build / "CPackConfig.cmake")) {
        GTEST_SKIP() << "no Windows package build in " << build
                     << " (cmake --workflow --preset package-windows)";
    }
    if (std::string(ZYL_WINE).empty()) GTEST_SKIP() << "Wine is not installed";
    ZYLTest::TempDir dir;
    const fs::path zip = MakePackage("ZIP", build, dir.Path() / "packages", ".zip");
    ASSERT_FALSE(zip.empty());

    // A blank in the folder it is unpacked into, as in "Program Files".
    const fs::path unpacked = dir.Path() / "unpacked here";
    fs::create_directories(unpacked);
    // The tar command of cmake extracts into its current directory, so chdir enters the target
    // folder first. A relative archive path would be looked up from there.
    const ProgramRun extract = RunProgram(
        ZYL_CMAKE_COMMAND,
        {"-E", "chdir", unpacked.string(), ZYL_CMAKE_COMMAND, "-E", "tar", "xf", zip.string()});
    ASSERT_EQ(extract.exitStatus, 0) << extract.out << extract.err;
    // One top folder, named as the archive, and it is the install root.
    std::vector<fs::path> top;
    for (const auto& entry : fs::directory_iterator(unpacked)) top.push_back(entry.path());
    // Fatal, because front() on an empty vector is undefined.
    ASSERT_EQ(top.size(), 1u);
    const fs::path root = top.front();
    // stem() drops the last extension alone, so the dots of a version survive: "name-1.2.zip"
    // gives "name-1.2".
    EXPECT_EQ(root.filename(), zip.stem());
    for (const fs::path& file : {root / "bin" / "ZYLBatch.exe", root / "bin" / "ZYLPlatform.dll",
                                 root / "bin" / "ZYLVmoGenerateIdxBatch.dll",
                                 root / "code" / "bin" / "ZYLVmoGenerateIdx.exe"}) {
        EXPECT_TRUE(fs::exists(file)) << file;
    }

    const ZYLTest::JobFiles job = ZYLTest::WriteJob(dir.Path(), ZYLTest::WinePathText);
    ZYLTest::TestEnvironment environment;
    environment.Set("ZYLInstallPath", ZYLTest::WinePathText(root));
    // The program is named by its host path. The job file and log arguments go through
    // WinePathText, because the Windows program itself reads them.
    const ProgramRun host =
        RunProgram(ZYL_WINE_RUN,
                   {ZYL_WINE_PREFIX, (root / "bin" / "ZYLBatch.exe").string(), "run",
                    ZYLTest::WinePathText(job.jobFile), "--log", ZYLTest::WinePathText(job.log)});
    // Read before the exit status is checked, so that a failed run shows its log. A host that
    // stops early may have written none.
    const std::string log = fs::exists(job.log) ? ZYLTest::ReadFile(job.log) : "";
    ASSERT_EQ(host.exitStatus, 0) << host.err << log;
    // The generator's full path in the log shows that it was started from the unpacked root and
    // not from another install.
    EXPECT_NE(log.find(ZYLTest::WinePathText(root) + "\\code\\bin\\ZYLVmoGenerateIdx"),
              std::string::npos)
        << log;
    ASSERT_TRUE(fs::exists(job.index)) << log;
    EXPECT_EQ(ZYLTest::ReadFile(job.index), job.expectedIndex);
}

}  // namespace
