// Installing the .msi under Wine, in a Wine prefix of the test's own: the prefix and what a test
// reads and sets in its registry, and the packages a test makes from the Windows build.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ZYLChildProcess.h"

namespace ZYLTest {

// The folder the .msi installs into, as ZYLInstallPath names it.
extern const std::string kMsiRoot;
// msiexec's ERROR_INSTALL_FAILURE (1603), as a Unix exit status keeps it: its low 8 bits.
extern const int kMsiInstallFailure;

// A registry value as Windows stores it: its type (REG_SZ 1, REG_EXPAND_SZ 2, ...) and its data
// in UTF-16, without the terminating NUL that the import adds.
struct RegistryText {
    int type;
    std::u16string data;
};

// A Wine prefix made for the test and its server ended with it, so that the directory can go.
class WinePrefix {
  public:
    explicit WinePrefix(std::filesystem::path path);
    ~WinePrefix();
    WinePrefix(const WinePrefix&) = delete;
    WinePrefix& operator=(const WinePrefix&) = delete;

    ProgramRun Run(const std::string& program, const std::vector<std::string>& arguments) const;
    // msiexec's exit status for option (/i, /x) on msi, silent, with properties ("NAME=VALUE").
    int Msiexec(const std::string& option, const std::filesystem::path& msi,
                const std::vector<std::string>& properties = {}) const;
    // The system's ZYLInstallPath as reg shows it (ASCII text), or nullopt when it is not set.
    std::optional<std::string> InstallPath() const;
    void SetInstallPath(const std::string& value, const std::string& type = "REG_SZ") const;
    // The system's ZYLInstallPath set to value exactly (any type, any character), or deleted.
    void ImportInstallPath(const std::filesystem::path& scratch,
                           const std::optional<RegistryText>& value) const;
    // The system's ZYLInstallPath as regedit exports it, type and data, or "" when it is not set;
    // characters outside ASCII as \u{XXXX}, so that two exports are equal when the values are.
    std::string ExportedInstallPath(const std::filesystem::path& scratch) const;
    // Everything the registry holds, as regedit exports it (UTF-16 turned into ASCII text).
    std::string Registry(const std::filesystem::path& scratch) const;
    // Where the .msi installed into root (a folder of drive C:), by default its own folder.
    std::filesystem::path InstalledRoot(const std::string& root = kMsiRoot) const;

  private:
    std::filesystem::path m_path;
};

// Why the .msi tests cannot run here (no Windows package build, Wine or msitools), or "".
std::string MsiSkipReason();

// A copy of msi whose install fails, when condition holds, at sequence: a deferred action that
// calls the installer's own append without an install directory. By default at the install's
// end, after its root was appended to ZYLInstallPath.
std::filesystem::path FailingCopy(const std::filesystem::path& msi,
                                  const std::filesystem::path& dir,
                                  const std::string& condition = "", int sequence = 6500);

// The same version with the last number one higher: what an upgrade installs.
std::string NextVersion(const std::string& version);

}  // namespace ZYLTest
