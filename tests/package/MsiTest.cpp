// The .msi as a Windows administrator uses it, under Wine in a Wine prefix of the test's own:
// installed silently, a job run with nothing set by hand, replaced by another build of the same
// version and upgraded in place by a later one, refused as a downgrade, removed, and nothing of
// ours left behind.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "InstalledJob.h"
#include "MakePackage.h"
#include "MsiUnderWine.h"
#include "ZYLChildProcess.h"
#include "ZYLTestEnvironment.h"
#include "ZYLTestSupport.h"

namespace {

namespace fs = std::filesystem;
using ZYLTest::kMsiInstallFailure;
using ZYLTest::kMsiRoot;
using ZYLTest::ProgramRun;
using ZYLTest::WinePrefix;

// Runs the installed ZYLBatch.exe with the system's ZYLInstallPath from the registry and
// linuxValue (or nothing) in the Linux environment, which the registry's value replaces.
void ExpectJobRuns(const WinePrefix& prefix, const fs::path& scratch,
                   const std::optional<std::string>& linuxValue = std::nullopt) {
    fs::create_directories(scratch);
    const ZYLTest::JobFiles job = ZYLTest::WriteJob(scratch, ZYLTest::WinePathText);
    ZYLTest::TestEnvironment environment;
    environment.Set("ZYLInstallPath", linuxValue);
    const ProgramRun host = prefix.Run(
        (prefix.InstalledRoot() / "bin" / "ZYLBatch.exe").string(),
        {"run", ZYLTest::WinePathText(job.jobFile), "--log", ZYLTest::WinePathText(job.log)});
    const std::string log = fs::exists(job.log) ? ZYLTest::ReadFile(job.log) : "";
    ASSERT_EQ(host.exitStatus, 0) << host.err << log;
    EXPECT_NE(log.find(kMsiRoot + "\\code\\bin\\ZYLVmoGenerateIdx"), std::string::npos) << log;
    ASSERT_TRUE(fs::exists(job.index)) << log;
    EXPECT_EQ(ZYLTest::ReadFile(job.index), job.expectedIndex);
}

TEST(Package, MsiInstallsUpgradesAndRemovesUnderWine) {
    const std::string skip = ZYLTest::MsiSkipReason();
    if (!skip.empty()) GTEST_SKIP() << skip;
    const fs::path build = ZYL_WINDOWS_PACKAGE_BUILD_DIR;
    ZYLTest::TempDir dir;
    const fs::path msi = ZYLTest::MakePackage("External", build, dir.Path() / "packages", ".msi");
    // Another build of the same version: a product code of its own.
    const fs::path rebuilt =
        ZYLTest::MakePackage("External", build, dir.Path() / "rebuilt", ".msi");
    const std::string next = ZYLTest::NextVersion(ZYL_VERSION);
    const fs::path upgrade =
        ZYLTest::MakePackage("External", build, dir.Path() / "upgrade", ".msi",
                             {"CPACK_PACKAGE_VERSION=" + next,
                              "CPACK_PACKAGE_FILE_NAME=ZYLVmoGenerateIdxBatch-" + next + "-win64"});
    ASSERT_FALSE(msi.empty() || rebuilt.empty() || upgrade.empty());
    EXPECT_EQ(msi.filename(), "ZYLVmoGenerateIdxBatch-" ZYL_VERSION "-win64.msi");

    const WinePrefix prefix(dir.Path() / "wineprefix");
    const std::string registryBefore = prefix.Registry(dir.Path());
    ASSERT_EQ(registryBefore.find("ZYLVmoGenerateIdxBatch"), std::string::npos);

    // Without a ZYLInstallPath of its own the system gets the install root alone, and loses the
    // variable with the package.
    ASSERT_EQ(prefix.Msiexec("/i", msi), 0);
    EXPECT_TRUE(fs::exists(prefix.InstalledRoot() / "code" / "bin" / "ZYLVmoGenerateIdx.exe"));
    EXPECT_EQ(prefix.InstallPath(), kMsiRoot);
    // The check at the end sees what the installer records.
    EXPECT_NE(prefix.Registry(dir.Path()).find("ZYLVmoGenerateIdxBatch"), std::string::npos);
    ExpectJobRuns(prefix, dir.Path() / "job1");
    // The rebuilt package replaces it (removing the rebuilt one alone leaves nothing).
    ASSERT_EQ(prefix.Msiexec("/i", rebuilt), 0);
    EXPECT_EQ(prefix.InstallPath(), kMsiRoot);
    ASSERT_EQ(prefix.Msiexec("/x", rebuilt), 0);
    EXPECT_EQ(prefix.InstallPath(), std::nullopt);
    EXPECT_FALSE(fs::exists(prefix.InstalledRoot()));

    // An existing value keeps its entries, in front of the root, through the upgrade, and gets
    // them back alone on removal; an install that fails gives it back as it was.
    const std::string existing = "C:\\Other;D:\\Roots\\R2";
    prefix.SetInstallPath(existing);
    EXPECT_EQ(prefix.Msiexec("/i", ZYLTest::FailingCopy(msi, dir.Path() / "failing")),
              kMsiInstallFailure);
    EXPECT_EQ(prefix.InstallPath(), existing);
    EXPECT_FALSE(fs::exists(prefix.InstalledRoot()));
    ASSERT_EQ(prefix.Msiexec("/i", msi), 0);
    EXPECT_EQ(prefix.InstallPath(), existing + ";" + kMsiRoot);
    ASSERT_EQ(prefix.Msiexec("/i", upgrade), 0);
    EXPECT_EQ(prefix.InstallPath(), existing + ";" + kMsiRoot);
    ExpectJobRuns(prefix, dir.Path() / "job2", std::string("Z:\\nowhere"));
    EXPECT_EQ(prefix.Msiexec("/i", msi), kMsiInstallFailure) << "a downgrade must be refused";
    EXPECT_EQ(prefix.InstallPath(), existing + ";" + kMsiRoot);

    // Removing the later version alone leaves nothing: the upgrade removed the earlier one.
    ASSERT_EQ(prefix.Msiexec("/x", upgrade), 0);
    EXPECT_EQ(prefix.InstallPath(), existing);
    EXPECT_FALSE(fs::exists(prefix.InstalledRoot()));
    // A ZYLInstallPath that is no text stops an install, and does not keep a package from going.
    prefix.SetInstallPath("7", "REG_DWORD");
    EXPECT_EQ(prefix.Msiexec("/i", msi), kMsiInstallFailure);
    EXPECT_FALSE(fs::exists(prefix.InstalledRoot()));
    prefix.SetInstallPath(existing);
    ASSERT_EQ(prefix.Msiexec("/i", msi), 0);
    prefix.SetInstallPath("7", "REG_DWORD");
    EXPECT_EQ(prefix.Msiexec("/x", msi), 0);
    EXPECT_FALSE(fs::exists(prefix.InstalledRoot()));

    const std::string registryAfter = prefix.Registry(dir.Path());
    EXPECT_EQ(registryAfter.find("ZYLVmoGenerateIdxBatch"), std::string::npos)
        << "the registry still names the package after its removal";
}

}  // namespace
