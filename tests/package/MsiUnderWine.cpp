/*
 * Runs Windows programs in a Wine prefix through the ZYL_WINE_RUN helper and turns their exit
 * statuses and output into values a test can compare. A WinePrefix is prepared on construction,
 * its registry is then read and changed by the prefix's own reg and regedit, and its server is
 * stopped on destruction. Exact values travel through .reg files in UTF-16 in a scratch directory,
 * while plain ones go through reg's command line and printed output. The free functions decide
 * whether the tests can run and derive the package copies and version numbers they install.
 */
#include "MsiUnderWine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>

#include "InstalledJob.h"
#include "ZYLTestEnvironment.h"
#include "ZYLTestSupport.h"

namespace ZYLTest {

namespace fs = std::filesystem;

const std::string kMsiRoot = "C:\\Program Files\\ZYLVmoGenerateIdxBatch";
// 1603 is 0x643, so the status a Unix parent sees is 0x43, or 67.
const int kMsiInstallFailure = 1603 & 0xff;

namespace {

const std::string kEnvironmentKey =
    "HKLM\\System\\CurrentControlSet\\Control\\Session Manager\\Environment";
// The same key as kEnvironmentKey with its root written out, since a .reg file does not take the
// short form HKLM that reg accepts.
const std::u16string kEnvironmentKeyInFile =
    u"HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Session Manager\\Environment";

// A .reg file's text (UTF-16 LE with its byte order mark) as bytes.
std::string RegFileBytes(const std::u16string& text) {
    std::string bytes = "\xff\xfe";
    // Low byte first: U+00DC becomes dc 00.
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xff);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

std::u16string RegFileText(const std::string& bytes) {
    std::u16string text;
    // Starts behind the two bytes of the byte order mark; empty input gives empty text, and an odd
    // last byte is dropped. The casts to unsigned char keep bytes from 0x80 up from being
    // sign-extended into the other half.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                      static_cast<unsigned char>(bytes[i + 1]) << 8);
    }
    return text;
}

// hex(type):xx,xx,... with the data's UTF-16 LE bytes and the terminating NUL.
std::u16string HexData(const RegistryText& value) {
    // The type is written as one digit, so it must lie in 0 to 9. Type 1 with the data "A" gives
    // hex(1):41,00,00,00, and empty data still gives hex(1):00,00 for the NUL.
    std::u16string text =
        u"hex(" + std::u16string(1, static_cast<char16_t>(u'0' + value.type)) + u"):";
    char byte[4];
    std::u16string data = value.data;
    data += u'\0';
    for (size_t i = 0; i < data.size(); ++i) {
        for (int shift : {0, 8}) {
            std::snprintf(byte, sizeof byte, "%02x", (data[i] >> shift) & 0xff);
            if (i != 0 || shift != 0) text += u',';
            text += static_cast<char16_t>(byte[0]);
            text += static_cast<char16_t>(byte[1]);
        }
    }
    return text;
}

}  // namespace

WinePrefix::WinePrefix(fs::path path) : m_path(std::move(path)) {
    // A failed preparation is recorded but does not end the test, as a constructor cannot use
    // ASSERT.
    const ProgramRun prepare = RunProgram(ZYL_WINE_RUN, {m_path.string(), "--prepare"});
    EXPECT_EQ(prepare.exitStatus, 0) << prepare.err;
}

WinePrefix::~WinePrefix() {
    TestEnvironment environment;
    environment.Set("WINEPREFIX", m_path.string());
    // -k tells this prefix's server to end and -w waits until it has; without the wait it could
    // still be writing while the directory is being deleted.
    RunProgram(ZYL_WINESERVER, {"-k"});
    RunProgram(ZYL_WINESERVER, {"-w"});
}

ProgramRun WinePrefix::Run(const std::string& program,
                           const std::vector<std::string>& arguments) const {
    std::vector<std::string> all = {m_path.string(), program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return RunProgram(ZYL_WINE_RUN, all);
}

int WinePrefix::Msiexec(const std::string& option, const fs::path& msi,
                        const std::vector<std::string>& properties) const {
    std::vector<std::string> arguments = {option, WinePathText(msi), "/qn"};
    arguments.insert(arguments.end(), properties.begin(), properties.end());
    // Wine's installer says in its error lines why it stopped.
    TestEnvironment environment;
    environment.Set("ZYL_WINEDEBUG", "-all,err+msi");
    ProgramRun run = Run("msiexec", arguments);
    // The package's own actions end a run with success or ERROR_INSTALL_FAILURE; any other status
    // is Wine's installer failing in itself (seen once, 79 on an upgrade into another folder, and
    // not again in 300 runs), so such a run is shown and tried once more.
    if (run.exitStatus != 0 && run.exitStatus != kMsiInstallFailure) {
        std::cerr << "msiexec " << option << ' ' << msi.string() << " exited with "
                  << run.exitStatus << "; tried once more. What Wine said:\n"
                  << run.err;
        // The second run's status replaces the first, whatever it is, so a failure that repeats
        // still reaches the caller.
        run = Run("msiexec", arguments);
    }
    // The expected failure status stays quiet, as tests provoke it on purpose.
    if (run.exitStatus != 0 && run.exitStatus != kMsiInstallFailure) std::cerr << run.err;
    return run.exitStatus;
}

std::optional<std::string> WinePrefix::InstallPath() const {
    const ProgramRun query = Run("reg", {"query", kEnvironmentKey, "/v", "ZYLInstallPath"});
    // Matches only a REG_SZ line, so a value of another type, such as REG_DWORD, gives nullopt
    // just as a missing one does.
    const std::string marker = "REG_SZ    ";
    const size_t at = query.out.find(marker);
    if (query.exitStatus != 0 || at == std::string::npos) return std::nullopt;
    const size_t start = at + marker.size();
    return query.out.substr(start, query.out.find_first_of("\r\n", start) - start);
}

void WinePrefix::SetInstallPath(const std::string& value, const std::string& type) const {
    // /f overwrites an existing value without asking; a prompt would have nobody to answer it.
    const ProgramRun add =
        Run("reg", {"add", kEnvironmentKey, "/v", "ZYLInstallPath", "/t", type, "/d", value, "/f"});
    EXPECT_EQ(add.exitStatus, 0) << add.out << add.err;
}

void WinePrefix::ImportInstallPath(const fs::path& scratch,
                                   const std::optional<RegistryText>& value) const {
    const fs::path file = scratch / "set.reg";
    // With a value the line reads "ZYLInstallPath"=hex(1):..., and without one "ZYLInstallPath"=-,
    // which makes regedit delete the value.
    WriteFile(file, RegFileBytes(u"Windows Registry Editor Version 5.00\r\n\r\n[" +
                                 kEnvironmentKeyInFile + u"]\r\n\"ZYLInstallPath\"=" +
                                 (value ? HexData(*value) : u"-") + u"\r\n"));
    const ProgramRun imported = Run("regedit", {"/S", WinePathText(file)});
    EXPECT_EQ(imported.exitStatus, 0) << imported.err;
}

std::string WinePrefix::ExportedInstallPath(const fs::path& scratch) const {
    const fs::path file = scratch / "environment.reg";
    // An earlier export must go first, or a failed regedit run would leave the old value to be
    // read as the current one.
    fs::remove(file);
    const std::string key(kEnvironmentKeyInFile.begin(), kEnvironmentKeyInFile.end());
    const ProgramRun exported = Run("regedit", {"/E", WinePathText(file), key});
    EXPECT_EQ(exported.exitStatus, 0) << exported.err;
    const std::u16string text = RegFileText(fs::exists(file) ? ReadFile(file) : "");
    const size_t start = text.find(u"\"ZYLInstallPath\"=");
    if (start == std::u16string::npos) return "";
    // The value ends at the first line end that no backslash continues.
    size_t end = text.find(u"\r\n", start);
    // regedit breaks long hex data over several lines, each but the last ending in a backslash. A
    // value exported as a quoted string ends in its quote, so a path's own trailing backslash is
    // not taken for a continuation.
    while (end != std::u16string::npos && end > 0 && text[end - 1] == u'\\') {
        end = text.find(u"\r\n", end + 2);
    }
    std::string shown;
    for (char16_t c : text.substr(start, end - start)) {
        if (c < 0x80) {
            shown += static_cast<char>(c);
        } else {
            char escaped[12];
            std::snprintf(escaped, sizeof escaped, "\\u{%04x}", static_cast<unsigned>(c));
            shown += escaped;
        }
    }
    return shown;
}

std::string WinePrefix::Registry(const fs::path& scratch) const {
    const fs::path file = scratch / "registry.reg";
    const ProgramRun exported = Run("regedit", {"/E", WinePathText(file)});
    EXPECT_EQ(exported.exitStatus, 0) << exported.err;
    std::string text;
    for (char c : fs::exists(file) ? ReadFile(file) : "") {
        // Dropping the NUL bytes turns UTF-16 ASCII into plain ASCII, enough to search for a name;
        // other characters and the byte order mark remain as stray bytes.
        if (c != '\0') text += c;
    }
    return text;
}

fs::path WinePrefix::InstalledRoot(const std::string& root) const {
    fs::path path = m_path / "drive_c";
    // The drive letter is skipped and each part between backslashes appended: for C:\Program
    // Files\X, start 2 and end 16 give "Program Files", then the rest gives "X" and start becomes
    // npos, ending the loop.
    for (size_t start = root.find('\\'); start != std::string::npos;) {
        const size_t end = root.find('\\', start + 1);
        path /= root.substr(start + 1, end - start - 1);  // to the end when there is no next
        start = end;
    }
    return path;
}

std::string MsiSkipReason() {
    const fs::path build = ZYL_WINDOWS_PACKAGE_BUILD_DIR;
    // cpack needs this file from the configured build, so its absence is reported before any
    // missing tool.
    if (!fs::exists(build / "CPackConfig.cmake")) {
        return "no Windows package build in " + build.string() +
               " (cmake --workflow --preset package-windows)";
    }
    if (std::string(ZYL_WINE).empty() || std::string(ZYL_WINESERVER).empty()) {
        return "Wine is not installed";
    }
    if (std::string(ZYL_WIXL).empty() || std::string(ZYL_MSIBUILD).empty()) {
        return "msitools are not installed (apt-get install wixl msitools)";
    }
    return "";
}

fs::path FailingCopy(const fs::path& msi, const fs::path& dir, const std::string& condition,
                     int sequence) {
    fs::create_directories(dir);
    const fs::path copy = dir / msi.filename();
    // copy_file throws when the target exists, so each copy needs a directory of its own; msi
    // itself stays unchanged.
    fs::copy_file(msi, copy);
    // The first row defines the action and the second schedules it. The condition is placed
    // between single quotes, so it must contain none itself; an empty one lets the action run
    // whenever the sequence gets there.
    for (const std::string& query :
         {std::string("INSERT INTO `CustomAction` (`Action`, `Type`, `Source`, `Target`) VALUES "
                      "('ZYLTestFailure', 3073, 'InstallPathAction', 'ZYLAppendInstallRoot')"),
          "INSERT INTO `InstallExecuteSequence` (`Action`, `Condition`, `Sequence`) VALUES "
          "('ZYLTestFailure', '" +
              condition + "', " + std::to_string(sequence) + ")"}) {
        const ProgramRun build = RunProgram(ZYL_MSIBUILD, {copy.string(), "-q", query});
        EXPECT_EQ(build.exitStatus, 0) << build.out << build.err;
    }
    return copy;
}

std::string NextVersion(const std::string& version) {
    // "1.2.9" becomes "1.2.10", with no carry into the number before. Without a dot, rfind's npos
    // plus 1 wraps to 0 and the whole text counts as the number; a last part that does not start
    // with a number makes stoi throw.
    const size_t dot = version.rfind('.');
    return version.substr(0, dot + 1) + std::to_string(std::stoi(version.substr(dot + 1)) + 1);
}

}  // namespace ZYLTest
