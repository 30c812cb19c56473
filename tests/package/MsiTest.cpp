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
#include "ZYLChildProcess.h"
#include "ZYLTestEnvironment.h"
#include "ZYLTestSupport.h"

namespace {

namespace fs = std::filesystem;
using ZYLTest::ProgramRun;
using ZYLTest::RunProgram;

const std::string kRoot = "C:\\Program Files\\ZYLVmoGenerateIdxBatch";
const std::string kEnvironmentKey =
    "HKLM\\System\\CurrentControlSet\\Control\\Session Manager\\Environment";
// msiexec's ERROR_INSTALL_FAILURE (1603), as a Unix exit status keeps it: its low 8 bits.
const int kInstallFailure = 1603 & 0xff;

// A Wine prefix made for the test and its server ended with it, so that the directory can go.
class WinePrefix {
  public:
    explicit WinePrefix(fs::path path) : m_path(std::move(path)) {
        const ProgramRun prepare = RunProgram(ZYL_WINE_RUN, {m_path.string(), "--prepare"});
        EXPECT_EQ(prepare.exitStatus, 0) << prepare.err;
    }
    ~WinePrefix() {
        ZYLTest::TestEnvironment environment;
        environment.Set("WINEPREFIX", m_path.string());
        RunProgram(ZYL_WINESERVER, {"-k"});
        RunProgram(ZYL_WINESERVER, {"-w"});
    }
    WinePrefix(const WinePrefix&) = delete;
    WinePrefix& operator=(const WinePrefix&) = delete;

    ProgramRun Run(const std::string& program, const std::vector<std::string>& arguments) const {
        std::vector<std::string> all = {m_path.string(), program};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return RunProgram(ZYL_WINE_RUN, all);
    }
    int Msiexec(const std::string& option, const fs::path& msi) const {
        const ProgramRun run = Run("msiexec", {option, ZYLTest::WinePathText(msi), "/qn"});
        return run.exitStatus;
    }
    // The system's ZYLInstallPath as the registry holds it, or nullopt when it is not set.
    std::optional<std::string> InstallPath() const {
        const ProgramRun query = Run("reg", {"query", kEnvironmentKey, "/v", "ZYLInstallPath"});
        const std::string marker = "REG_SZ    ";
        const size_t at = query.out.find(marker);
        if (query.exitStatus != 0 || at == std::string::npos) return std::nullopt;
        const size_t start = at + marker.size();
        return query.out.substr(start, query.out.find_first_of("\r\n", start) - start);
    }
    void SetInstallPath(const std::string& value, const std::string& type = "REG_SZ") const {
        const ProgramRun add = Run(
            "reg", {"add", kEnvironmentKey, "/v", "ZYLInstallPath", "/t", type, "/d", value, "/f"});
        EXPECT_EQ(add.exitStatus, 0) << add.out << add.err;
    }
    // Everything the registry holds, as regedit exports it (UTF-16 turned into ASCII text).
    std::string Registry(const fs::path& scratch) const {
        const fs::path file = scratch / "registry.reg";
        const ProgramRun exported = Run("regedit", {"/E", ZYLTest::WinePathText(file)});
        EXPECT_EQ(exported.exitStatus, 0) << exported.err;
        std::string text;
        for (char c : fs::exists(file) ? ZYLTest::ReadFile(file) : "") {
            if (c != '\0') text += c;
        }
        return text;
    }
    fs::path InstalledRoot() const {
        return m_path / "drive_c" / "Program Files" / "ZYLVmoGenerateIdxBatch";
    }

  private:
    fs::path m_path;
};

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
    EXPECT_NE(log.find(kRoot + "\\code\\bin\\ZYLVmoGenerateIdx"), std::string::npos) << log;
    ASSERT_TRUE(fs::exists(job.index)) << log;
    EXPECT_EQ(ZYLTest::ReadFile(job.index), job.expectedIndex);
}

// A copy of msi whose install fails at the end, after its root was appended to ZYLInstallPath: a
// deferred action that calls the installer's own append without an install directory.
fs::path FailingCopy(const fs::path& msi, const fs::path& dir) {
    fs::create_directories(dir);
    const fs::path copy = dir / msi.filename();
    fs::copy_file(msi, copy);
    for (const std::string& query :
         {std::string("INSERT INTO `CustomAction` (`Action`, `Type`, `Source`, `Target`) VALUES "
                      "('ZYLTestFailure', 3073, 'InstallPathAction', 'ZYLAppendInstallRoot')"),
          std::string("INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES "
                      "('ZYLTestFailure', 6500)")}) {
        const ProgramRun build = RunProgram(ZYL_MSIBUILD, {copy.string(), "-q", query});
        EXPECT_EQ(build.exitStatus, 0) << build.out << build.err;
    }
    return copy;
}

// The same version with the last number one higher: what an upgrade installs.
std::string NextVersion(const std::string& version) {
    const size_t dot = version.rfind('.');
    return version.substr(0, dot + 1) + std::to_string(std::stoi(version.substr(dot + 1)) + 1);
}

TEST(Package, MsiInstallsUpgradesAndRemovesUnderWine) {
    const fs::path build = ZYL_WINDOWS_PACKAGE_BUILD_DIR;
    if (!fs::exists(build / "CPackConfig.cmake")) {
        GTEST_SKIP() << "no Windows package build in " << build
                     << " (cmake --workflow --preset package-windows)";
    }
    if (std::string(ZYL_WINE).empty() || std::string(ZYL_WINESERVER).empty()) {
        GTEST_SKIP() << "Wine is not installed";
    }
    if (std::string(ZYL_WIXL).empty() || std::string(ZYL_MSIBUILD).empty()) {
        GTEST_SKIP() << "msitools are not installed (apt-get install wixl msitools)";
    }
    ZYLTest::TempDir dir;
    const fs::path msi = ZYLTest::MakePackage("External", build, dir.Path() / "packages", ".msi");
    // Another build of the same version: a product code of its own.
    const fs::path rebuilt =
        ZYLTest::MakePackage("External", build, dir.Path() / "rebuilt", ".msi");
    const std::string next = NextVersion(ZYL_VERSION);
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
    EXPECT_EQ(prefix.InstallPath(), kRoot);
    // The check at the end sees what the installer records.
    EXPECT_NE(prefix.Registry(dir.Path()).find("ZYLVmoGenerateIdxBatch"), std::string::npos);
    ExpectJobRuns(prefix, dir.Path() / "job1");
    // The rebuilt package replaces it (removing the rebuilt one alone leaves nothing).
    ASSERT_EQ(prefix.Msiexec("/i", rebuilt), 0);
    EXPECT_EQ(prefix.InstallPath(), kRoot);
    ASSERT_EQ(prefix.Msiexec("/x", rebuilt), 0);
    EXPECT_EQ(prefix.InstallPath(), std::nullopt);
    EXPECT_FALSE(fs::exists(prefix.InstalledRoot()));

    // An existing value keeps its entries, in front of the root, through the upgrade, and gets
    // them back alone on removal; an install that fails gives it back as it was.
    const std::string existing = "C:\\Other;D:\\Roots\\R2";
    prefix.SetInstallPath(existing);
    EXPECT_EQ(prefix.Msiexec("/i", FailingCopy(msi, dir.Path() / "failing")), kInstallFailure);
    EXPECT_EQ(prefix.InstallPath(), existing);
    EXPECT_FALSE(fs::exists(prefix.InstalledRoot()));
    ASSERT_EQ(prefix.Msiexec("/i", msi), 0);
    EXPECT_EQ(prefix.InstallPath(), existing + ";" + kRoot);
    ASSERT_EQ(prefix.Msiexec("/i", upgrade), 0);
    EXPECT_EQ(prefix.InstallPath(), existing + ";" + kRoot);
    ExpectJobRuns(prefix, dir.Path() / "job2", std::string("Z:\\nowhere"));
    EXPECT_EQ(prefix.Msiexec("/i", msi), kInstallFailure) << "a downgrade must be refused";
    EXPECT_EQ(prefix.InstallPath(), existing + ";" + kRoot);

    // Removing the later version alone leaves nothing: the upgrade removed the earlier one.
    ASSERT_EQ(prefix.Msiexec("/x", upgrade), 0);
    EXPECT_EQ(prefix.InstallPath(), existing);
    EXPECT_FALSE(fs::exists(prefix.InstalledRoot()));
    // A ZYLInstallPath that is no text stops an install, and does not keep a package from going.
    prefix.SetInstallPath("7", "REG_DWORD");
    EXPECT_EQ(prefix.Msiexec("/i", msi), kInstallFailure);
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
