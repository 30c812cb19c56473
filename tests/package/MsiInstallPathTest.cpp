// What the .msi does to the system's ZYLInstallPath under Wine, value by value: an install that
// fails and a removal that fails give back the value they found, byte for byte; an upgrade keeps
// the entry where it stands; a removal takes the folder's entries out and leaves the others.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "MakePackage.h"
#include "MsiUnderWine.h"
#include "ZYLTestSupport.h"

namespace {

namespace fs = std::filesystem;
using ZYLTest::kMsiInstallFailure;
using ZYLTest::kMsiRoot;
using ZYLTest::RegistryText;

const int kText = 1;        // REG_SZ
const int kExpandable = 2;  // REG_EXPAND_SZ

const std::string kElsewhere = "C:\\Tools\\Y";

// Install (into installDir, "" for the default), upgrade (told upgradeDir, "" for none; no
// upgrade without one) and removal, and ZYLInstallPath after each.
struct Lifecycle {
    std::optional<std::string> before;
    std::string installDir;
    std::optional<std::string> installed;
    std::optional<std::string> upgradeDir;
    std::optional<std::string> upgraded;
    std::optional<std::string> removed;
};

std::vector<std::string> InstallDirProperty(const std::string& dir) {
    if (dir.empty()) return {};
    return {"INSTALLDIR=" + dir};
}

TEST(Package, MsiGivesBackTheInstallPathItFoundUnderWine) {
    const std::string skip = ZYLTest::MsiSkipReason();
    if (!skip.empty()) GTEST_SKIP() << skip;
    const fs::path build = ZYL_WINDOWS_PACKAGE_BUILD_DIR;
    ZYLTest::TempDir dir;
    const fs::path msi = ZYLTest::MakePackage("External", build, dir.Path() / "packages", ".msi");
    const std::string next = ZYLTest::NextVersion(ZYL_VERSION);
    const fs::path upgrade =
        ZYLTest::MakePackage("External", build, dir.Path() / "upgrade", ".msi",
                             {"CPACK_PACKAGE_VERSION=" + next,
                              "CPACK_PACKAGE_FILE_NAME=ZYLVmoGenerateIdxBatch-" + next + "-win64"});
    ASSERT_FALSE(msi.empty() || upgrade.empty());
    const fs::path failingInstall = ZYLTest::FailingCopy(msi, dir.Path() / "failing-install");
    // A removal that fails after its edit of ZYLInstallPath and before its files go: Wine's
    // rollback of removed files fails and ends the rollback before it reaches the edit's undo.
    const fs::path failingRemoval = ZYLTest::FailingCopy(
        msi, dir.Path() / "failing-removal", "REMOVE~=\"ALL\" AND NOT ZYLTESTLETGO", 3450);
    const ZYLTest::WinePrefix prefix(dir.Path() / "wineprefix");

    // An install that fails after the append step: whatever the value was, it is again.
    const std::optional<RegistryText> found[] = {
        std::nullopt,
        RegistryText{kText, u""},
        RegistryText{kText, u"C:\\Other"},
        RegistryText{kText, u"C:\\Other;C:\\Program Files\\ZYLVmoGenerateIdxBatch"},
        RegistryText{kText, u"C:\\Other;c:\\program files\\zylvmogenerateidxbatch"},
        RegistryText{kText, u"C:\\Program Files\\ZYLVmoGenerateIdxBatch\\;C:\\Other"},
        RegistryText{kExpandable, u"%SystemDrive%\\Other;;"},
        RegistryText{kText, u" C:\\\u00dcn\u00ef ;C:\\Program Files\\ZYLVmoGenerateIdxBatch;"},
    };
    for (const std::optional<RegistryText>& value : found) {
        prefix.ImportInstallPath(dir.Path(), value);
        const std::string before = prefix.ExportedInstallPath(dir.Path());
        EXPECT_EQ(prefix.Msiexec("/i", failingInstall), kMsiInstallFailure) << before;
        EXPECT_EQ(prefix.ExportedInstallPath(dir.Path()), before);
        EXPECT_FALSE(fs::exists(prefix.InstalledRoot())) << before;
    }

    // Install, upgrade in place, remove: the entry stays where it stood, and the removal leaves
    // the other entries. A folder given at the install is the one the upgrade keeps and the
    // removal takes out; one given to the upgrade replaces it.
    const Lifecycle lifecycles[] = {
        {kMsiRoot + ";C:\\Other", "", kMsiRoot + ";C:\\Other", "", kMsiRoot + ";C:\\Other",
         "C:\\Other"},
        {"C:\\Other", "", "C:\\Other;" + kMsiRoot, "", "C:\\Other;" + kMsiRoot, "C:\\Other"},
        {std::nullopt, "", kMsiRoot, "", kMsiRoot, std::nullopt},
        {"C:\\Other", kElsewhere, "C:\\Other;" + kElsewhere, std::nullopt, std::nullopt,
         "C:\\Other"},
        {kElsewhere + ";C:\\Other", kElsewhere, kElsewhere + ";C:\\Other", "",
         kElsewhere + ";C:\\Other", "C:\\Other"},
        {"C:\\Other", "", "C:\\Other;" + kMsiRoot, kElsewhere, "C:\\Other;" + kElsewhere,
         "C:\\Other"},
    };
    for (const Lifecycle& c : lifecycles) {
        const std::string name = c.before.value_or("(not set)") + " into " +
                                 (c.installDir.empty() ? kMsiRoot : c.installDir);
        prefix.ImportInstallPath(
            dir.Path(), c.before ? std::optional<RegistryText>(RegistryText{
                                       kText, std::u16string(c.before->begin(), c.before->end())})
                                 : std::nullopt);
        ASSERT_EQ(prefix.Msiexec("/i", msi, InstallDirProperty(c.installDir)), 0) << name;
        std::string root = c.installDir.empty() ? kMsiRoot : c.installDir;
        EXPECT_TRUE(fs::exists(prefix.InstalledRoot(root) / "bin" / "ZYLBatch.exe")) << name;
        EXPECT_EQ(prefix.InstallPath(), c.installed) << name;
        fs::path installed = msi;
        if (c.upgradeDir) {
            ASSERT_EQ(prefix.Msiexec("/i", upgrade, InstallDirProperty(*c.upgradeDir)), 0) << name;
            installed = upgrade;
            const std::string earlierRoot = root;
            if (!c.upgradeDir->empty()) root = *c.upgradeDir;
            EXPECT_TRUE(fs::exists(prefix.InstalledRoot(root) / "bin" / "ZYLBatch.exe")) << name;
            if (root != earlierRoot)
                EXPECT_FALSE(fs::exists(prefix.InstalledRoot(earlierRoot))) << name;
            EXPECT_EQ(prefix.InstallPath(), c.upgraded) << name << ", after the upgrade";
        }
        ASSERT_EQ(prefix.Msiexec("/x", installed), 0) << name;
        EXPECT_EQ(prefix.InstallPath(), c.removed) << name << ", after the removal";
        EXPECT_FALSE(fs::exists(prefix.InstalledRoot(root))) << name;
    }

    // A removal that fails gives the value back as it was, the entry where it stood.
    prefix.ImportInstallPath(dir.Path(), RegistryText{kText,
                                                      u"C:\\Program "
                                                      u"Files\\ZYLVmoGenerateIdxBatch;"
                                                      u"C:\\Other"});
    ASSERT_EQ(prefix.Msiexec("/i", failingRemoval), 0);
    const std::string installed = prefix.ExportedInstallPath(dir.Path());
    EXPECT_EQ(prefix.Msiexec("/x", failingRemoval), kMsiInstallFailure);
    EXPECT_EQ(prefix.ExportedInstallPath(dir.Path()), installed);
    EXPECT_TRUE(fs::exists(prefix.InstalledRoot()));
    ASSERT_EQ(prefix.Msiexec("/x", failingRemoval, {"ZYLTESTLETGO=1"}), 0);
    EXPECT_EQ(prefix.InstallPath(), "C:\\Other");

    EXPECT_EQ(prefix.Registry(dir.Path()).find("ZYLVmoGenerateIdxBatch"), std::string::npos)
        << "the registry still names the package after its removal";
}

}  // namespace
