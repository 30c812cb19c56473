// The environment's directories, from real environment variables and the build path setting of a
// running job.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "EnvironmentTestSupport.h"
#include "ZYLVmoGenerateIdxBatch.h"

namespace {

using ZYLEnvironmentTest::Entries;
using ZYLEnvironmentTest::EntriesOf;
using ZYLEnvironmentTest::MakeList;
using ZYLEnvironmentTest::ScopedSources;
using ZYLEnvironmentTest::Sources;

const Sources kWorkedExample{
    R"(C:\App\R1;C:\App\R2)",
    R"(C:\App\R1\resources\knowledge;D:\Build)",
    R"(D:\Build\resources\knowledge;E:\Kn\resources\knowledge;C:\App\R2\resources\knowledge)",
    R"(E:\Kn\resources\graphic;G:\Gr)",
};

const Entries kWorkedExampleResult{
    R"(C:\App\R1)",
    R"(E:\Kn)",
    R"(E:\Kn\knowledgeTypesCustom)",
    R"(G:\Gr)",
    R"(D:\Build\knowledgeTypesCustom)",
    R"(C:\App\R2)",
};

struct Outcome {
    bool answer = false;
    bool written = false;  // something was stored through the out-pointer
    std::unique_ptr<ZYLListValZYLUnicodeString> directories;
};

// Runs GetEnvironmentPath with the out-pointer holding a sentinel, to see whether it was written.
Outcome RunWith(const Sources& sources) {
    ScopedSources scoped(sources);
    ZYLListValZYLUnicodeString sentinel;
    ZYLListValZYLUnicodeString* directories = &sentinel;
    Outcome outcome;
    outcome.answer = GetEnvironmentPath(&directories);
    outcome.written = directories != &sentinel;
    if (outcome.written) outcome.directories.reset(directories);
    return outcome;
}

TEST(GetEnvironmentPath, WorkedExample) {
    Outcome outcome = RunWith(kWorkedExample);
    EXPECT_TRUE(outcome.answer);
    ASSERT_TRUE(outcome.directories);
    EXPECT_EQ(EntriesOf(*outcome.directories), kWorkedExampleResult);
}

TEST(GetEnvironmentPath, AllVariablesEmptyWritesNothing) {
    for (const std::optional<std::string>& empty : {std::optional<std::string>(), {""}}) {
        Outcome outcome = RunWith({empty, R"(D:\Build)", empty, empty});
        EXPECT_FALSE(outcome.answer);
        EXPECT_FALSE(outcome.written);
    }
}

// Without install roots there is no code table, so nothing from the other sources gets in.
TEST(GetEnvironmentPath, NoInstallRootHandsOverNoDirectory) {
    Outcome unset =
        RunWith({std::nullopt, R"(D:\Build)", R"(D:\K\resources\knowledge)", R"(G:\G)"});
    EXPECT_FALSE(unset.answer);
    EXPECT_TRUE(unset.written);
    EXPECT_EQ(unset.directories, nullptr);

    Outcome separators = RunWith({";", R"(D:\Build)", R"(D:\K\resources\knowledge)", R"(G:\G)"});
    EXPECT_FALSE(separators.answer);
    ASSERT_TRUE(separators.directories);
    EXPECT_EQ(separators.directories->Size(), 0);
}

struct EnvironmentCase {
    const char* name;
    Sources sources;
    Entries directories;
};

void PrintTo(const EnvironmentCase& tested, std::ostream* out) {
    *out << tested.name;
}

class GetEnvironmentPathCase : public testing::TestWithParam<EnvironmentCase> {};

TEST_P(GetEnvironmentPathCase, Directories) {
    Outcome outcome = RunWith(GetParam().sources);
    EXPECT_TRUE(outcome.answer);
    ASSERT_TRUE(outcome.directories);
    EXPECT_EQ(EntriesOf(*outcome.directories), GetParam().directories);
}

const char kRoot[] = R"(C:\A)";
const std::nullopt_t kNone = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    Sources, GetEnvironmentPathCase,
    testing::Values(
        EnvironmentCase{"OnlyAnInstallRoot", {kRoot, kNone, kNone, kNone}, {kRoot}},
        EnvironmentCase{"EmptyBuildPathSetting", {kRoot, "", kNone, kNone}, {kRoot}},
        EnvironmentCase{"InstallRootKeepsItsCode",
                        {kRoot, kNone, R"(C:\A\resources\knowledge)", R"(C:\A\resources\graphic)"},
                        {kRoot}},
        EnvironmentCase{"KnowledgeEntryWithoutMarker",
                        {kRoot, kNone, R"(D:\K)", kNone},
                        {R"(D:\K\knowledgeTypesCustom)", kRoot}},
        EnvironmentCase{"KnowledgeEntryStartingWithMarker",
                        {kRoot, kNone, R"(\resources\knowledge\x)", kNone},
                        {R"(\knowledgeTypesCustom)", kRoot}},
        EnvironmentCase{
            "FirstMarkerOccurrence",
            {kRoot, kNone,
             R"(D:\K\resources\knowledgeBase;D:\K\resources\knowledge\a\resources\knowledge)",
             kNone},
            {R"(D:\K\knowledgeTypesCustom)", kRoot}},
        EnvironmentCase{"KnowledgeRootTwiceStaysKnowledgeOnly",
                        {kRoot, kNone, R"(D:\K;D:\K\resources\knowledge)", kNone},
                        {R"(D:\K\knowledgeTypesCustom)", kRoot}},
        EnvironmentCase{
            "GraphicOnly", {kRoot, kNone, kNone, R"(G:\G\resources\graphic)"}, {R"(G:\G)", kRoot}},
        EnvironmentCase{"KnowledgeAndGraphic",
                        {kRoot, kNone, R"(E:\K\resources\knowledge)", R"(E:\K\resources\graphic)"},
                        {R"(E:\K)", R"(E:\K\knowledgeTypesCustom)", kRoot}},
        // 11 named again by the graphic path becomes 21: still kept, with a copy.
        EnvironmentCase{"GraphicNamesAKnowledgeRootTwice",
                        {kRoot, kNone, R"(E:\K)", R"(E:\K\resources\graphic;E:\K)"},
                        {R"(E:\K)", R"(E:\K\knowledgeTypesCustom)", kRoot}},
        EnvironmentCase{"BuildPathOnly",
                        {kRoot, R"(D:\B)", kNone, kNone},
                        {R"(D:\B\knowledgeTypesCustom)", kRoot}},
        // 101 named again by the knowledge path becomes 102: kept, with a copy.
        EnvironmentCase{"KnowledgeNamesABuildPathEntryTwice",
                        {kRoot, R"(D:\B)", R"(D:\B\resources\knowledge;D:\B)", kNone},
                        {R"(D:\B)", R"(D:\B\knowledgeTypesCustom)", kRoot}},
        EnvironmentCase{"BuildPathAndGraphic",
                        {kRoot, R"(D:\B)", kNone, R"(D:\B\resources\graphic)"},
                        {R"(D:\B)", R"(D:\B\knowledgeTypesCustom)", kRoot}},
        EnvironmentCase{
            "AllThreeSources",
            {kRoot, R"(D:\B)", R"(D:\B\resources\knowledge)", R"(D:\B\resources\graphic)"},
            {R"(D:\B)", R"(D:\B\knowledgeTypesCustom)", kRoot}},
        // The second entry's text before its resources marker is the first entry: its code stays
        // 100, so it is still replaced rather than copied.
        EnvironmentCase{"BuildPathEntryUnderAnEarlierOne",
                        {kRoot, R"(D:\B;D:\B\resources\knowledge)", kNone, kNone},
                        {R"(D:\B\knowledgeTypesCustom)", kRoot}},
        // A new entry goes in whole, not reduced to the text before its resources marker.
        EnvironmentCase{"BuildPathEntryInsertedWhole",
                        {kRoot, R"(D:\B\resources\knowledge)", kNone, kNone},
                        {R"(D:\B\resources\knowledge\knowledgeTypesCustom)", kRoot}},
        EnvironmentCase{"BuildPathEntryStartingWithResourcesMarker",
                        {kRoot, R"(\resources\knowledge)", kNone, kNone},
                        {R"(\resources\knowledge\knowledgeTypesCustom)", kRoot}},
        // Two entries already known push D:\N1 and D:\N2 past the end: they are appended, and D:\N1
        // keeps its code beside it, so the graphic path finds it as a build-path entry (110).
        EnvironmentCase{
            "BuildPathEntriesPastTheEnd",
            {kRoot, R"(C:\A;C:\A\resources\x;D:\N1;D:\N2)", kNone, R"(D:\N1)"},
            {kRoot, R"(D:\N1)", R"(D:\N1\knowledgeTypesCustom)", R"(D:\N2\knowledgeTypesCustom)"}},
        // New knowledge and graphic roots form one run ahead of the install roots, in the order
        // of the knowledge list and then of the graphic list.
        EnvironmentCase{"NewRootsFormOneRun",
                        {R"(C:\A;C:\B)", kNone, R"(K:\1;K:\2)", R"(G:\1;G:\2)"},
                        {R"(K:\1\knowledgeTypesCustom)", R"(K:\2\knowledgeTypesCustom)", R"(G:\1)",
                         R"(G:\2)", R"(C:\A)", R"(C:\B)"}},
        // Behind the build path's insertions at the head.
        EnvironmentCase{
            "NewRootsFollowTheBuildPathEntries",
            {R"(C:\A;C:\B)", R"(D:\B)", R"(K:\1)", kNone},
            {R"(D:\B\knowledgeTypesCustom)", R"(K:\1\knowledgeTypesCustom)", R"(C:\A)", R"(C:\B)"}},
        EnvironmentCase{"EntriesKeepBlanksAndCase",
                        {R"( C:\A )", kNone, R"(c:\a)", kNone},
                        {R"(c:\a\knowledgeTypesCustom)", R"( C:\A )"}}),
    [](const auto& tested) { return std::string(tested.param.name); });

// Whatever a call ended with, the table is gone afterwards: the merges find nothing to work on, a
// second call gives the same directories.
struct Ending {
    const char* name;
    Sources sources;
};

void PrintTo(const Ending& tested, std::ostream* out) {
    *out << tested.name;
}

class TableAfterTheCall : public testing::TestWithParam<Ending> {};

TEST_P(TableAfterTheCall, IsEmptyAgain) {
    Outcome first = RunWith(GetParam().sources);
    Outcome second = RunWith(GetParam().sources);
    EXPECT_EQ(second.answer, first.answer);
    EXPECT_EQ(second.written, first.written);
    ASSERT_EQ(second.directories == nullptr, first.directories == nullptr);
    if (first.directories) {
        EXPECT_EQ(EntriesOf(*second.directories), EntriesOf(*first.directories));
    }

    const Entries handedOver = first.directories ? EntriesOf(*first.directories) : Entries{};
    ScopedSources scoped(GetParam().sources);
    ZYLListValZYLUnicodeString knowledge = MakeList({R"(N:\K\resources\knowledge)", R"(N:\L)"});
    EXPECT_FALSE(FillInputPathsList(&knowledge, 1));
    EXPECT_FALSE(FillInputPathsList(&knowledge, 10));
    EXPECT_FALSE(FillInputPathsListBuildPath());
    EXPECT_EQ(EntriesOf(knowledge), (Entries{R"(N:\K\resources\knowledge)", R"(N:\L)"}));
    if (first.directories) {
        EXPECT_EQ(EntriesOf(*first.directories), handedOver);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Endings, TableAfterTheCall,
    testing::Values(Ending{"Completed", kWorkedExample},
                    Ending{"AllVariablesEmpty", {kNone, R"(D:\B)", kNone, kNone}},
                    Ending{"NoInstallPath", {kNone, R"(D:\B)", R"(K:\1)", R"(G:\1)"}},
                    Ending{"OnlySeparatorsInInstallPath", {";", R"(D:\B)", R"(K:\1)", R"(G:\1)"}}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(GetEnvironmentPath, NullDestinationStillAnswers) {
    {
        ScopedSources scoped(kWorkedExample);
        EXPECT_TRUE(GetEnvironmentPath(nullptr));
        ZYLListValZYLUnicodeString knowledge = MakeList({R"(N:\K)"});
        EXPECT_FALSE(FillInputPathsList(&knowledge, 1));
    }
    Outcome outcome = RunWith(kWorkedExample);
    ASSERT_TRUE(outcome.directories);
    EXPECT_EQ(EntriesOf(*outcome.directories), kWorkedExampleResult);
}

TEST(EnvironmentMerges, WithoutACallHaveNoEffect) {
    ScopedSources scoped(kWorkedExample);
    ZYLListValZYLUnicodeString graphic = MakeList({R"(G:\Gr\resources\graphic)"});
    EXPECT_FALSE(FillInputPathsList(&graphic, 10));
    EXPECT_FALSE(FillInputPathsList(nullptr, 1));
    EXPECT_FALSE(FillInputPathsListBuildPath());
    EXPECT_EQ(EntriesOf(graphic), Entries{R"(G:\Gr\resources\graphic)"});
}

}  // namespace
