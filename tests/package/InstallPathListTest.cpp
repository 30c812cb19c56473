// How the Windows installer edits ZYLInstallPath: its root appended once, removed again, and every
// other entry left as it was.
#include <gtest/gtest.h>

#include <string>

#include "InstallPathList.h"

namespace {

using ZYLInstaller::NamesRoot;
using ZYLInstaller::WithoutRoot;
using ZYLInstaller::WithRoot;

// What Windows Installer hands over for the install directory: with a trailing backslash.
const std::wstring kRoot = L"C:\\Program Files\\ZYLVmoGenerateIdxBatch\\";
const std::wstring kEntry = L"C:\\Program Files\\ZYLVmoGenerateIdxBatch";

struct EditCase {
    const wchar_t* list;
    const wchar_t* withRoot;
    const wchar_t* withoutRoot;
};

TEST(InstallPathList, AppendsOnceAndRemovesOnlyTheRoot) {
    const EditCase cases[] = {
        // Not set: the root alone, and the variable empty (deleted) again.
        {L"", L"C:\\Program Files\\ZYLVmoGenerateIdxBatch", L""},
        // The admin's entries stay in front, as they were.
        {L"C:\\Other", L"C:\\Other;C:\\Program Files\\ZYLVmoGenerateIdxBatch", L"C:\\Other"},
        {L"C:\\Other;D:\\R2\\", L"C:\\Other;D:\\R2\\;C:\\Program Files\\ZYLVmoGenerateIdxBatch",
         L"C:\\Other;D:\\R2\\"},
        // A trailing separator is not doubled.
        {L"C:\\Other;", L"C:\\Other;C:\\Program Files\\ZYLVmoGenerateIdxBatch", L"C:\\Other;"},
        // Present already (the same text, another case, a trailing slash): not added again,
        // and removed wherever it stands, with one separator each.
        {L"C:\\Program Files\\ZYLVmoGenerateIdxBatch", L"C:\\Program Files\\ZYLVmoGenerateIdxBatch",
         L""},
        {L"c:\\program files\\zylvmogenerateidxbatch\\;C:\\Other",
         L"c:\\program files\\zylvmogenerateidxbatch\\;C:\\Other", L"C:\\Other"},
        {L"A;C:\\Program Files\\ZYLVmoGenerateIdxBatch/;B;C:\\Program "
         L"Files\\ZYLVmoGenerateIdxBatch",
         L"A;C:\\Program Files\\ZYLVmoGenerateIdxBatch/;B;C:\\Program "
         L"Files\\ZYLVmoGenerateIdxBatch",
         L"A;B"},
        // Entries that only look alike are someone else's.
        {L"C:\\Program Files\\ZYLVmoGenerateIdxBatch2;;C:\\Program Files",
         L"C:\\Program Files\\ZYLVmoGenerateIdxBatch2;;C:\\Program "
         L"Files;C:\\Program Files\\ZYLVmoGenerateIdxBatch",
         L"C:\\Program Files\\ZYLVmoGenerateIdxBatch2;;C:\\Program Files"},
    };
    for (const EditCase& c : cases) {
        EXPECT_EQ(WithRoot(c.list, kRoot), c.withRoot) << "list \"" << c.list << "\"";
        EXPECT_EQ(WithoutRoot(c.list, kRoot), c.withoutRoot) << "list \"" << c.list << "\"";
    }
}

TEST(InstallPathList, AnUpgradeRemovesAndAppendsBackToTheSameValue) {
    for (const std::wstring& list : {std::wstring(), std::wstring(L"C:\\Other;D:\\R2")}) {
        const std::wstring installed = WithRoot(list, kRoot);
        EXPECT_EQ(WithRoot(WithoutRoot(installed, kRoot), kRoot), installed);
        EXPECT_EQ(WithoutRoot(installed, kRoot), list);
    }
}

TEST(InstallPathList, ADriveRootKeepsItsBackslash) {
    EXPECT_EQ(WithRoot(L"C:\\Other", L"D:\\"), L"C:\\Other;D:\\");
    EXPECT_TRUE(NamesRoot(L"D:\\", L"D:\\"));
    EXPECT_FALSE(NamesRoot(L"D:", L"D:\\"));
    EXPECT_FALSE(NamesRoot(L"", kRoot));
    EXPECT_TRUE(NamesRoot(kEntry, kRoot));
}

}  // namespace
