// File status, write access and directory creation of the Windows backend on Windows paths:
// drive letters, trailing and doubled backslashes, the read-only attribute, non-ASCII names.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <aclapi.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "ZYLSystemPath.h"
#include "ZYLTestSupport.h"
#include "platform/ZYLFoundation.h"

namespace {

namespace fs = std::filesystem;
using ZYLTest::TempDir;

enum class Kind { Missing, Directory, File };

Kind KindOf(const std::string& path) {
    ZYLStatRecord record{};
    if (ZYLGetFileInfo(path.c_str(), &record) != 0) return Kind::Missing;
    if (record.st_mode & 0x4000) return Kind::Directory;
    if (record.st_mode & 0x8000) return Kind::File;
    return Kind::Missing;
}

std::string WithSlashes(std::string path) {
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return path;
}

bool UnderWine() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// Starts program and waits: the exit code, or -1 when it could not start.
int StartAndWait(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<const char*> argv{program.c_str()};
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    int status = -1;
    int signal = -1;
    if (ZYLStartProcess(program.c_str(), argv.data(), 1, &status, &signal) != 0) return -1;
    return status;
}

// Denies (or grants again) everyone the right to add files and directories to a directory.
void DenyAddingFiles(const fs::path& directory, bool deny) {
    wchar_t everyone[] = L"EVERYONE";
    EXPLICIT_ACCESSW entries[2] = {};
    entries[0].grfAccessPermissions = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY;
    entries[0].grfAccessMode = DENY_ACCESS;
    entries[1].grfAccessPermissions = GENERIC_ALL;
    entries[1].grfAccessMode = GRANT_ACCESS;
    for (EXPLICIT_ACCESSW& entry : entries) {
        entry.grfInheritance = NO_INHERITANCE;
        entry.Trustee.TrusteeForm = TRUSTEE_IS_NAME;
        entry.Trustee.ptstrName = everyone;
    }
    PACL acl = nullptr;
    ASSERT_EQ(SetEntriesInAclW(deny ? 2 : 1, deny ? entries : entries + 1, nullptr, &acl),
              static_cast<DWORD>(ERROR_SUCCESS));
    std::wstring name = directory.wstring();
    const DWORD status =
        SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT,
                              DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                              nullptr, nullptr, acl, nullptr);
    LocalFree(acl);
    ASSERT_EQ(status, static_cast<DWORD>(ERROR_SUCCESS));
}

TEST(WindowsFileInfo, TempDirectoriesHaveDriveLetterPaths) {
    TempDir dir;
    EXPECT_TRUE(std::regex_search(dir.Str(), std::regex(R"(^[A-Za-z]:\\)"))) << dir.Str();
}

TEST(WindowsFileInfo, DriveLetterPathsWithTrailingAndDoubledSeparators) {
    TempDir dir;
    const std::string base = dir.Str();
    ZYLTest::WriteFile(dir.Path() / "file.txt", "x");
    const std::string drive = base.substr(0, 3);  // "C:\"
    const struct {
        std::string path;
        Kind kind;
    } cases[] = {
        {drive, Kind::Directory},
        {base, Kind::Directory},
        // An output directory given as "C:\Out\" is tested as it stands.
        {base + "\\", Kind::Directory},
        {base + "\\\\", Kind::Directory},
        {base + "/", Kind::Directory},
        {WithSlashes(base), Kind::Directory},
        {base + "\\file.txt", Kind::File},
        // "C:\Out\" joined with a backslash and a name.
        {base + "\\\\file.txt", Kind::File},
        {WithSlashes(base) + "/file.txt", Kind::File},
        // A file is no directory, with or without a separator after it.
        {base + "\\file.txt\\", Kind::Missing},
        {base + "\\missing", Kind::Missing},
        {base + "\\missing\\", Kind::Missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(KindOf(c.path), c.kind);
    }
}

TEST(WindowsFileAccess, ReadOnlyAttributeProtectsAFile) {
    TempDir dir;
    const fs::path file = dir.Path() / "idx.ZYLNxoIdx";
    ZYLTest::WriteFile(file, "old");
    const std::string path = ZYLTest::Utf8(file);
    EXPECT_EQ(ZYLFileAccess(path.c_str(), 2), 0);

    ZYLTest::MakeReadOnly(file);
    EXPECT_NE(ZYLFileAccess(path.c_str(), 2), 0);
    EXPECT_EQ(ZYLFileAccess(path.c_str(), 0), 0);

    ZYLTest::MakeWritable(file);
    EXPECT_EQ(ZYLFileAccess(path.c_str(), 2), 0);

    const std::string missing = dir.Str() + "\\missing";
    EXPECT_NE(ZYLFileAccess(missing.c_str(), 0), 0);
    EXPECT_NE(ZYLFileAccess(missing.c_str(), 2), 0);
    EXPECT_NE(ZYLFileAccess(path.c_str(), 1), 0);  // no such mode on Windows
}

// Windows itself ignores the read-only attribute of a directory when files are created in it,
// so it does not make the directory write-protected.
TEST(WindowsFileAccess, ReadOnlyAttributeDoesNotProtectADirectory) {
    TempDir dir;
    const fs::path folder = dir.Path() / "folder";
    fs::create_directory(folder);
    SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY);
    const std::string path = ZYLTest::Utf8(folder);
    EXPECT_EQ(ZYLFileAccess(path.c_str(), 2), 0);
    EXPECT_EQ(ZYLFileAccess((path + "\\").c_str(), 2), 0);
    ZYLTest::WriteFile(folder / "new", "x");
    EXPECT_TRUE(fs::exists(folder / "new"));
    SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_DIRECTORY);
}

TEST(WindowsFileAccess, DirectoryThatDeniesAddingFilesIsWriteProtected) {
    TempDir dir;
    const fs::path folder = dir.Path() / "denied";
    fs::create_directory(folder);
    DenyAddingFiles(folder, true);
    ZYLTest::WriteFile(folder / "probe", "x");
    const bool enforced = !fs::exists(folder / "probe");
    const std::string path = ZYLTest::Utf8(folder);
    const int answer = ZYLFileAccess(path.c_str(), 2);
    DenyAddingFiles(folder, false);
    if (!enforced) GTEST_SKIP() << "this system does not enforce access control lists (Wine)";
    EXPECT_NE(answer, 0);
}

TEST(WindowsCreateDirectory, MakesMissingParents) {
    TempDir dir;
    const std::string base = dir.Str();
    const std::string cases[] = {
        base + "\\a\\b\\c",
        WithSlashes(base) + "/d/e/f",
        base + "\\g\\h\\",
        base + "\\i\\\\j",
        base + "\\Ausgabe-\xc3\xbc\\\xe7\x9b\xae\xe5\xbd\x95\\\xce\xa9",  // Ausgabe-ü\目录\Ω
        base + "\\with blank\\and more",
    };
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(ZYLCreateDirectory(path.c_str()), 0);
        EXPECT_TRUE(fs::is_directory(ZYLTest::FromUtf8(path)));
        EXPECT_EQ(KindOf(path), Kind::Directory);
        // An existing directory is a success.
        EXPECT_EQ(ZYLCreateDirectory(path.c_str()), 0);
    }
    EXPECT_EQ(ZYLCreateDirectory(base.substr(0, 3).c_str()), 0);
}

TEST(WindowsCreateDirectory, FileInTheWayFails) {
    TempDir dir;
    ZYLTest::WriteFile(dir.Path() / "file", "x");
    const std::string file = dir.Str() + "\\file";
    const std::string below = file + "\\sub\\deeper";
    EXPECT_NE(ZYLCreateDirectory(file.c_str()), 0);
    EXPECT_NE(ZYLCreateDirectory(below.c_str()), 0);
    EXPECT_EQ(ZYLTest::ReadFile(dir.Path() / "file"), "x");
}

// Past MAX_PATH every call takes the path's long form (Wine does not enforce the limit, so this
// shows that the long forms are right, not that the limit is lifted).
TEST(WindowsLongPaths, StatusAccessCreationAndStartPastMaxPath) {
    TempDir dir;
    std::string deep = dir.Str();
    while (deep.size() < 300) deep += "\\" + std::string(40, 'n');
    const std::string output = deep + "\\out";
    ASSERT_EQ(ZYLCreateDirectory(WithSlashes(output).c_str()), 0);
    const fs::path longOutput = L"\\\\?\\" + ZYLTest::FromUtf8(output).wstring();
    EXPECT_TRUE(fs::is_directory(longOutput));
    for (const std::string& path : {output, output + "\\", WithSlashes(output)}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(KindOf(path), Kind::Directory);
        EXPECT_EQ(ZYLFileAccess(path.c_str(), 2), 0);
    }
    EXPECT_EQ(KindOf(output + "\\missing"), Kind::Missing);

    // The generator writes its index there, and reads a tree there.
    fs::create_directory(longOutput / L"tree");
    ZYLTest::WriteFile(longOutput / L"tree" / L"file", "x");
    const std::string index = output + "\\idx";
    const std::string tree = output + "\\tree";
    const std::string generator = ZYLTest::Utf8(ZYLTest::RealGenerator());
    EXPECT_EQ(StartAndWait(generator, {index, tree}), 0);
    EXPECT_EQ(KindOf(index + ".ZYLNxoIdx"), Kind::File);
    EXPECT_EQ(ZYLFileAccess((index + ".ZYLNxoIdx").c_str(), 2), 0);

    // A program that stands there. Wine's CreateProcessW finds no program past MAX_PATH, in
    // either form, so there only the lookup is shown (the start fails, as for a missing program).
    fs::copy_file(ZYLTest::RealGenerator(), longOutput / L"generator.exe");
    const std::string program = output + "\\generator";
    if (UnderWine()) {
        EXPECT_EQ(StartAndWait(program, {}), -1);
    } else {
        EXPECT_EQ(StartAndWait(program, {output + "\\again", tree}), 0);
        EXPECT_EQ(KindOf(output + "\\again.ZYLNxoIdx"), Kind::File);
    }
}

// A short relative path is long in full under a current directory past MAX_PATH: the path that the
// W functions get is its long form, resolved against that directory.
TEST(WindowsLongPaths, ShortRelativePathUnderALongCurrentDirectory) {
    TempDir dir;
    std::wstring deep = dir.Path().wstring();
    while (deep.size() < 300) deep += L"\\" + std::wstring(40, L'n');
    ASSERT_TRUE(fs::create_directories(L"\\\\?\\" + deep));
    const fs::path previous = fs::current_path();
    if (!SetCurrentDirectoryW(deep.c_str())) {
        GTEST_SKIP() << "this system keeps the current directory within MAX_PATH";
    }
    const std::wstring relative = ZYLSystem::SystemPath(L"idx");
    const std::wstring parent = ZYLSystem::SystemPath(L"..\\idx");
    SetCurrentDirectoryW(previous.c_str());
    EXPECT_EQ(relative, L"\\\\?\\" + deep + L"\\idx");
    EXPECT_EQ(parent, L"\\\\?\\" + deep.substr(0, deep.rfind(L'\\')) + L"\\idx");
}

TEST(WindowsNonAscii, NamesAreUtf8ThroughStatusAndAccess) {
    TempDir dir;
    const std::string names[] = {
        "\xc3\x9c"
        "bersicht",                            // Übersicht
        "\xe7\x9b\xae\xe5\xbd\x95-\xce\xa9"};  // 目录-Ω
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string folder = dir.Str() + "\\" + name;
        const std::string file = folder + "\\\xc3\xa9t\xc3\xa9.txt";  // été.txt
        fs::create_directory(ZYLTest::FromUtf8(folder));
        ZYLTest::WriteFile(ZYLTest::FromUtf8(file), "x");
        EXPECT_EQ(KindOf(folder), Kind::Directory);
        EXPECT_EQ(KindOf(folder + "\\"), Kind::Directory);
        EXPECT_EQ(KindOf(file), Kind::File);
        EXPECT_EQ(ZYLFileAccess(folder.c_str(), 2), 0);
        EXPECT_EQ(ZYLFileAccess(file.c_str(), 2), 0);
    }
    // The same name in the Windows-1252 code page is not taken for it: texts are UTF-8.
    EXPECT_EQ(KindOf(dir.Str() + "\\\xdc"
                                 "bersicht"),
              Kind::Missing);
}

}  // namespace
