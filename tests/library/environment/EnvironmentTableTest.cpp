// The table's steps on a table set up by hand: the custom-types pass for each category code, and
// what the merges answer and where they insert.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "EnvironmentTestSupport.h"
#include "ZYLVmoGenerateIdxBatch.h"
#include "environment/EnvironmentTable.h"

namespace {

using ZYLEnvironment::EnvironmentTable;
using ZYLEnvironmentTest::Entries;
using ZYLEnvironmentTest::EntriesOf;
using ZYLEnvironmentTest::MakeList;
using ZYLEnvironmentTest::ScopedSources;
using ZYLEnvironmentTest::Sources;

// The module's table, filled with directories and codes for one test and emptied afterwards.
class SeededTable : public testing::Test {
  protected:
    // Directories and codes are parallel lists counted from 1, so a test gives them the same
    // length; entryCount is taken from the directories alone. The insertion base is one less than
    // the number of install roots: 2 roots give 1, and 1 root gives 0.
    void Seed(const Entries& directories, const std::vector<int>& codes, int installRoots) {
        table.directories = new ZYLListValZYLUnicodeString(MakeList(directories));
        table.codes = new ZYLRawCollint(0);
        for (int code : codes) table.codes->Append(code);
        table.entryCount = static_cast<int>(directories.size());
        table.insertionBase = installRoots - 1;
    }
    // Copies the codes out in table order, so a test can compare them at once with the directories
    // at the same places.
    std::vector<int> Codes() const {
        std::vector<int> codes;
        for (int i = 1; i <= table.codes->Size(); ++i) codes.push_back((*table.codes)[i]);
        return codes;
    }
    Entries Directories() const { return EntriesOf(*table.directories); }

    // A reference to the module's own table, not a copy, so the functions under test work on what
    // Seed put there. It must stand before use, because members are initialised in declaration
    // order and use is built from it.
    EnvironmentTable& table = ZYLEnvironment::Table();
    ZYLEnvironment::ScopedTableUse use{table};
};

// One category code with the entries that the pass leaves in place of the single directory
// carrying it.
struct PassCase {
    int code;
    Entries after;  // what D:\X becomes
};

// GoogleTest picks this up by its signature and shows the code in a failure message instead of the
// raw bytes.
void PrintTo(const PassCase& tested, std::ostream* out) {
    *out << tested.code;
}

class CustomTypesPassCode : public SeededTable, public testing::WithParamInterface<PassCase> {};

TEST_P(CustomTypesPassCode, ActsOnTheDirectoryWithThatCode) {
    // The tested code stands between two directories of code 1000, which the pass leaves alone.
    // Both neighbours must therefore come out unchanged and still on either side of the result.
    Seed({R"(C:\R)", R"(D:\X)", R"(C:\S)"}, {1000, GetParam().code, 1000}, 2);
    ZYLEnvironment::RunCustomTypesPass(table);
    Entries expected{R"(C:\R)"};
    expected.insert(expected.end(), GetParam().after.begin(), GetParam().after.end());
    expected.emplace_back(R"(C:\S)");
    EXPECT_EQ(Directories(), expected);
    // The count has to follow the list: it stays 3 when D:\X is kept or replaced, and becomes 4
    // when a copy is added, as for code 11.
    EXPECT_EQ(table.entryCount, static_cast<int>(expected.size()));
}

const char kX[] = R"(D:\X)";
const char kXCustom[] = R"(D:\X\knowledgeTypesCustom)";

// Codes 1, 100 and 101 replace the directory by its knowledgeTypesCustom subdirectory, 10 and 1000
// keep it as it is, and the other five keep it and add the subdirectory right behind it.
INSTANTIATE_TEST_SUITE_P(
    Codes, CustomTypesPassCode,
    testing::Values(PassCase{1, {kXCustom}}, PassCase{100, {kXCustom}}, PassCase{101, {kXCustom}},
                    PassCase{10, {kX}}, PassCase{1000, {kX}}, PassCase{11, {kX, kXCustom}},
                    PassCase{21, {kX, kXCustom}}, PassCase{102, {kX, kXCustom}},
                    PassCase{110, {kX, kXCustom}}, PassCase{111, {kX, kXCustom}}),
    [](const auto& tested) { return std::to_string(tested.param.code); });

// Each added copy moves the directories behind it one place back.
TEST_F(SeededTable, CustomTypesPassFollowsTheAddedCopies) {
    // A (11) and C (110) each gain a copy, B (1) is replaced, D and E stay, so 5 entries become 7.
    // A pass that forgot the shift after A would apply B's code to A's copy.
    Seed({"A", "B", "C", "D", "E"}, {11, 1, 110, 1000, 10}, 1);
    ZYLEnvironment::RunCustomTypesPass(table);
    EXPECT_EQ(Directories(), (Entries{"A", R"(A\knowledgeTypesCustom)", R"(B\knowledgeTypesCustom)",
                                      "C", R"(C\knowledgeTypesCustom)", "D", "E"}));
    EXPECT_EQ(table.entryCount, 7);
}

TEST_F(SeededTable, KnowledgeMergeAnswersWhetherItSawAnEntry) {
    Seed({R"(C:\A)", R"(C:\B)"}, {1000, 1000}, 2);
    ZYLListValZYLUnicodeString none = MakeList({"", ""});
    // A list with nothing but empty entries answers like no list at all: false, with the table
    // untouched.
    EXPECT_FALSE(FillInputPathsList(&none, 1));
    EXPECT_FALSE(FillInputPathsList(nullptr, 1));
    EXPECT_EQ(Directories(), (Entries{R"(C:\A)", R"(C:\B)"}));

    // Empty entries are skipped; a known root counts as seen without being inserted.
    ZYLListValZYLUnicodeString knowledge =
        MakeList({"", R"(C:\B\resources\knowledge)", R"(K:\1\resources\knowledge\x)"});
    EXPECT_TRUE(FillInputPathsList(&knowledge, 1));
    // The K: entry is cut before \resources\knowledge, which also drops the \x behind it, and the
    // remaining K:\1 goes in front of the install roots.
    EXPECT_EQ(Directories(), (Entries{R"(K:\1)", R"(C:\A)", R"(C:\B)"}));
    // The new entry gets the kind passed in, 1, as its code, while the known root C:\B keeps 1000.
    EXPECT_EQ(Codes(), (std::vector<int>{1, 1000, 1000}));
    EXPECT_EQ(table.entryCount, 3);
    // The caller's list is only read: its entries keep their full text, the empty one included.
    EXPECT_EQ(EntriesOf(knowledge),
              (Entries{"", R"(C:\B\resources\knowledge)", R"(K:\1\resources\knowledge\x)"}));

    // Any kind but the graphic one looks for the knowledge marker.
    ZYLListValZYLUnicodeString other = MakeList({R"(K:\1\resources\knowledge)"});
    // K:\1 is in the table already, so no entry is added; its code goes from 1 to 6, which is 1
    // plus the kind 5.
    EXPECT_TRUE(FillInputPathsList(&other, 5));
    EXPECT_EQ(Codes(), (std::vector<int>{6, 1000, 1000}));
}

// A list of only separators gives a directory list without code table: entries are seen, nothing
// is inserted.
TEST_F(SeededTable, MergesWithoutCodeTableInsertNothing) {
    // Seed is not used here, because it would create the code table whose absence is being tested.
    table.directories = new ZYLListValZYLUnicodeString();
    ZYLListValZYLUnicodeString graphic = MakeList({R"(G:\1)"});
    EXPECT_TRUE(FillInputPathsList(&graphic, 10));
    {
        ScopedSources sources(Sources{std::nullopt, R"(D:\B)", std::nullopt, std::nullopt});
        EXPECT_TRUE(FillInputPathsListBuildPath());
    }
    EXPECT_EQ(table.directories->Size(), 0);
    EXPECT_EQ(table.entryCount, 0);
}

TEST_F(SeededTable, BuildPathMergeNeedsASetting) {
    Seed({R"(C:\A)"}, {1000}, 1);
    // Three ways to have no entry: no setting, an empty one, and one of separators only. The cast
    // is needed because a braced list must deduce a single type, and a bare nullptr has a
    // different one from the literals.
    for (const char* setting : {static_cast<const char*>(nullptr), "", ";;"}) {
        Sources sources;
        if (setting) sources.buildPath = setting;
        ScopedSources scoped(sources);
        EXPECT_FALSE(FillInputPathsListBuildPath()) << (setting ? setting : "no setting");
    }
    EXPECT_EQ(Directories(), Entries{R"(C:\A)"});
    EXPECT_EQ(Codes(), std::vector<int>{1000});

    // The first entry is cut back to the root C:\A, which is known and keeps code 1000. D:\B has
    // no part to cut, so it is added as it stands, behind the root, with code 100.
    ScopedSources scoped(
        Sources{std::nullopt, R"(C:\A\resources\k;D:\B)", std::nullopt, std::nullopt});
    EXPECT_TRUE(FillInputPathsListBuildPath());
    EXPECT_EQ(Directories(), (Entries{R"(C:\A)", R"(D:\B)"}));
    EXPECT_EQ(Codes(), (std::vector<int>{1000, 100}));
    EXPECT_EQ(table.entryCount, 2);
}

}  // namespace
