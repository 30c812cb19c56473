// Paths as the system layer writes them, as pure text: the "\\?\" form of long Windows paths,
// the ";"-separated lists, the POSIX separator rule.
#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "ZYLLongPath.h"
#include "ZYLPathList.h"
#include "ZYLSeparators.h"

namespace {

using ZYLSystem::ForSystem;
using ZYLSystem::kLongFrom;
using ZYLSystem::LongForm;

TEST(LongPath, LongFormOfEveryKindOfPath) {
    struct Case {
        const wchar_t* path;
        const wchar_t* currentDirectory;
        const wchar_t* expected;
    };
    const Case cases[] = {
        // drive paths
        {L"C:\\a\\b", L"", L"\\\\?\\C:\\a\\b"},
        {L"C:/a/b", L"", L"\\\\?\\C:\\a\\b"},
        {L"c:\\a\\\\b", L"", L"\\\\?\\c:\\a\\b"},
        {L"C:\\a\\.\\b\\..\\c", L"", L"\\\\?\\C:\\a\\c"},
        {L"C:\\..\\..\\a", L"", L"\\\\?\\C:\\a"},
        {L"C:\\", L"", L"\\\\?\\C:\\"},
        {L"C:/", L"", L"\\\\?\\C:\\"},
        // trailing separators: one stays
        {L"C:\\a\\b\\", L"", L"\\\\?\\C:\\a\\b\\"},
        {L"C:\\a\\b//", L"", L"\\\\?\\C:\\a\\b\\"},
        // what Windows trims from a plain path: a dot ending a name, dots and blanks ending the
        // last
        {L"C:\\a.\\b. .", L"", L"\\\\?\\C:\\a\\b"},
        {L"C:\\a..\\b", L"", L"\\\\?\\C:\\a..\\b"},
        // UNC paths
        {L"\\\\server\\share\\a", L"", L"\\\\?\\UNC\\server\\share\\a"},
        {L"//server/share/a/", L"", L"\\\\?\\UNC\\server\\share\\a\\"},
        {L"\\\\server\\share", L"", L"\\\\?\\UNC\\server\\share\\"},
        {L"\\\\server\\share\\..\\..\\a", L"", L"\\\\?\\UNC\\server\\share\\a"},
        // relative paths, from the current directory
        {L"a\\b", L"C:\\work\\dir", L"\\\\?\\C:\\work\\dir\\a\\b"},
        {L"..\\x/", L"C:\\work\\dir", L"\\\\?\\C:\\work\\x\\"},
        {L".", L"C:\\work\\dir\\", L"\\\\?\\C:\\work\\dir"},
        {L"\\a", L"C:\\work\\dir", L"\\\\?\\C:\\a"},
        {L"c:a", L"C:\\work\\dir", L"\\\\?\\C:\\work\\dir\\a"},
        {L"C:a", L"c:\\work\\dir", L"\\\\?\\c:\\work\\dir\\a"},  // the drive whatever its case
        {L"D:a", L"C:\\work\\dir", L"\\\\?\\D:\\a"},
        {L"x", L"\\\\srv\\sh\\w", L"\\\\?\\UNC\\srv\\sh\\w\\x"},
        {L"\\y", L"\\\\srv\\sh\\w", L"\\\\?\\UNC\\srv\\sh\\y"},
        {L"x\\..\\y", L"\\\\?\\C:\\deep", L"\\\\?\\C:\\deep\\y"},
        {L"a", L"", L"a"},  // no current directory to resolve it with
        {L"a", L"relative", L"a"},
        // already long, or a device: unchanged
        {L"\\\\?\\C:\\a/..\\b", L"", L"\\\\?\\C:\\a/..\\b"},
        {L"\\\\?\\UNC\\s\\x", L"", L"\\\\?\\UNC\\s\\x"},
        {L"\\??\\C:\\x", L"", L"\\??\\C:\\x"},
        {L"\\\\.\\pipe\\x", L"", L"\\\\.\\pipe\\x"},
        {L"", L"C:\\", L""},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(LongForm(row.path, row.currentDirectory), row.expected)
            << std::string(row.path, row.path + std::wcslen(row.path));
    }
}

TEST(LongPath, OnlyPathsThatAreLongInFullTakeTheLongForm) {
    const std::wstring directory = L"C:\\" + std::wstring(kLongFrom - 6, L'd');  // kLongFrom - 3
    struct Case {
        std::wstring path;
        std::wstring currentDirectory;
        std::wstring expected;
    };
    const Case cases[] = {
        {L"C:/short/x", L"", L"C:/short/x"},            // short: as Windows reads it
        {directory + L"\\x", L"", directory + L"\\x"},  // one short of the limit
        {directory + L"\\xy", L"", L"\\\\?\\" + directory + L"\\xy"},
        {L"xy", directory,
         L"\\\\?\\" + directory + L"\\xy"},  // long only with the current directory
        {L"x", directory, L"x"},
        {L"\\\\s\\h\\" + std::wstring(kLongFrom - 6, L'u'), L"",
         L"\\\\?\\UNC\\s\\h\\" + std::wstring(kLongFrom - 6, L'u')},
        {L"\\\\s\\h\\" + std::wstring(kLongFrom - 7, L'u'), L"",
         L"\\\\s\\h\\" + std::wstring(kLongFrom - 7, L'u')},
        {L"\\\\?\\C:\\x", L"", L"\\\\?\\C:\\x"},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(ForSystem(row.path, row.currentDirectory), row.expected)
            << row.path.size() << " characters";
    }
}

// The install roots, knowledge and graphic paths and the knowledge build path setting are all
// read this way, by the host and the platform alike.
TEST(PathList, APathListGivesItsNonEmptyEntriesAsTheyStand) {
    using Entries = std::vector<std::string>;
    const std::pair<const char*, Entries> cases[] = {
        {"", {}},
        {";", {}},
        {";;", {}},
        {"C:\\App", {"C:\\App"}},
        {";C:\\App", {"C:\\App"}},
        {"C:\\App;;", {"C:\\App"}},
        {"/a; b ;/c/", {"/a", " b ", "/c/"}},
    };
    for (const auto& [list, entries] : cases) {
        EXPECT_EQ(ZYLSystem::PathListEntries(list), entries) << list;
    }
}

TEST(Separators, EveryBackslashSeparatesOnPosix) {
    EXPECT_EQ(ZYLSystem::SlashSeparated("/tmp/out\\idx"), "/tmp/out/idx");
    EXPECT_EQ(ZYLSystem::SlashSeparated("\\\\a\\\\b\\"), "//a//b/");
    EXPECT_EQ(ZYLSystem::SlashSeparated(""), "");
}

}  // namespace
