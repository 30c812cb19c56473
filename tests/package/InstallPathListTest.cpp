// How the Windows installer edits ZYLInstallPath: its root appended once, removed again, and every
// other entry left as it was.
#include <gtest/gtest.h>

#include <string>

#include "InstallPathList.h"

namespace {

using ZYLInstaller::AppendData;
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

TEST(InstallPathList, AnUpgradePutsTheEntryBackWhereItStood) {
    struct UpgradeCase {
        const wchar_t* earlier;  // before the earlier version's removal
        const wchar_t* list;     // after it
        const wchar_t* withRoot;
    };
    const UpgradeCase cases[] = {
        {L"C:\\Program Files\\ZYLVmoGenerateIdxBatch;C:\\Other", L"C:\\Other",
         L"C:\\Program Files\\ZYLVmoGenerateIdxBatch;C:\\Other"},
        // The earlier spelling comes back, and every entry the removal took.
        {L"A;c:\\program files\\zylvmogenerateidxbatch\\;B;C:\\Program "
         L"Files\\ZYLVmoGenerateIdxBatch",
         L"A;B",
         L"A;c:\\program files\\zylvmogenerateidxbatch\\;B;C:\\Program "
         L"Files\\ZYLVmoGenerateIdxBatch"},
        {L"C:\\Program Files\\ZYLVmoGenerateIdxBatch", L"",
         L"C:\\Program Files\\ZYLVmoGenerateIdxBatch"},
        // Present already: as it is.
        {L"X", L"C:\\Program Files\\ZYLVmoGenerateIdxBatch;C:\\Other",
         L"C:\\Program Files\\ZYLVmoGenerateIdxBatch;C:\\Other"},
        // Changed otherwise since, or never there: appended.
        {L"C:\\Program Files\\ZYLVmoGenerateIdxBatch;C:\\Other", L"C:\\Other;D:\\New",
         L"C:\\Other;D:\\New;C:\\Program Files\\ZYLVmoGenerateIdxBatch"},
        {L"C:\\Other", L"C:\\Other", L"C:\\Other;C:\\Program Files\\ZYLVmoGenerateIdxBatch"},
        {L"", L"", L"C:\\Program Files\\ZYLVmoGenerateIdxBatch"},
    };
    for (const UpgradeCase& c : cases) {
        EXPECT_EQ(ZYLInstaller::WithRootAsEarlier(c.list, kRoot, c.earlier), c.withRoot)
            << "earlier \"" << c.earlier << "\", list \"" << c.list << "\"";
    }
}

TEST(InstallPathList, AppendDataKeepsEveryCharacterOfTheEarlierValue) {
    const AppendData sent{kRoot, 2, L"|;;\u00dc|x| "};
    AppendData got;
    ASSERT_TRUE(ZYLInstaller::SplitAppendData(ZYLInstaller::JoinAppendData(sent), got));
    EXPECT_EQ(got.root, sent.root);
    EXPECT_EQ(got.earlierType, sent.earlierType);
    EXPECT_EQ(got.earlier, sent.earlier);
    // What the failing action of the package tests hands over, and other malformed data.
    for (const wchar_t* text : {L"", L"C:\\R\\", L"|1|x", L"C:\\R\\|x|", L"C:\\R\\|12|"}) {
        EXPECT_FALSE(ZYLInstaller::SplitAppendData(text, got)) << text;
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
