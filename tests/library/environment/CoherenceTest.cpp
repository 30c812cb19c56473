// Whether the input directories all stand among the environment's directories.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>

#include "EnvironmentTestSupport.h"
#include "ZYLVmoGenerateIdxBatch.h"

namespace {

using ZYLEnvironmentTest::Entries;
using ZYLEnvironmentTest::EntriesOf;
using ZYLEnvironmentTest::MakeList;

// The expected answer is true when the environment holds all the input entries; it may hold others
// besides, and order plays no part.
struct CoherenceCase {
    const char* name;
    Entries input;
    Entries environment;
    bool coherent;
};

// GoogleTest finds this overload through the type's namespace and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const CoherenceCase& tested, std::ostream* out) {
    *out << tested.name;
}

class ArePathsCoherentCase : public testing::TestWithParam<CoherenceCase> {};

// Comparing the lists after the call, order included, would catch a check that sorted or consumed
// its arguments.
TEST_P(ArePathsCoherentCase, AnswersAndLeavesBothListsAsTheyWere) {
    ZYLListValZYLUnicodeString input = MakeList(GetParam().input);
    ZYLListValZYLUnicodeString environment = MakeList(GetParam().environment);
    EXPECT_EQ(ArePathsCoherent(&input, &environment), GetParam().coherent);
    EXPECT_EQ(EntriesOf(input), GetParam().input);
    EXPECT_EQ(EntriesOf(environment), GetParam().environment);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ArePathsCoherentCase,
    testing::Values(
        CoherenceCase{"AllInAnotherOrder",
                      {R"(D:\B)", R"(C:\A)", R"(E:\C)"},
                      {R"(E:\C)", R"(X:\extra)", R"(C:\A)", R"(D:\B)"},
                      true},
        CoherenceCase{"OneMissing", {R"(C:\A)", R"(D:\B)"}, {R"(C:\A)", R"(E:\C)"}, false},
        CoherenceCase{"EmptyInput", {}, {R"(C:\A)"}, true},
        CoherenceCase{"BothEmpty", {}, {}, true},
        CoherenceCase{"EmptyEnvironment", {R"(C:\A)"}, {}, false},
        CoherenceCase{"TrailingBackslashDiffers", {R"(C:\A\)"}, {R"(C:\A)"}, false},
        CoherenceCase{"SlashForBackslash", {R"(C:/A/B)"}, {R"(C:\A\B)"}, false},
        CoherenceCase{"PrefixIsNoMatch", {R"(C:\A)"}, {R"(C:\AB)", R"(C:\A\B)"}, false}),
    [](const auto& tested) { return std::string(tested.param.name); });

// An absent list differs from an empty one. An empty input is coherent with an existing
// environment, so the false in the second check comes from the null environment alone.
TEST(ArePathsCoherent, AbsentListAnswersFalse) {
    ZYLListValZYLUnicodeString empty;
    ZYLListValZYLUnicodeString some = MakeList({R"(C:\A)"});
    EXPECT_FALSE(ArePathsCoherent(nullptr, &some));
    EXPECT_FALSE(ArePathsCoherent(&empty, nullptr));
    EXPECT_FALSE(ArePathsCoherent(nullptr, nullptr));
}

// A job of a few thousand input directories against an environment of a few thousand: the check
// completes and still finds the single directory that is missing.
TEST(ArePathsCoherent, ThousandsOfDirectories) {
    Entries environment;
    for (int i = 0; i < 4000; ++i) {
        environment.push_back("/data/knowledge/project" + std::to_string(i) + "/resources");
    }
    // The input is the first 3000 of the 4000 environment entries, copied before either list is
    // shuffled, so it is a true subset.
    Entries input(environment.begin(), environment.begin() + 3000);
    // The fixed seed gives the same generator sequence on each run, and shuffling both lists keeps
    // the check from profiting from a shared order.
    std::mt19937 random(7);
    std::shuffle(input.begin(), input.end(), random);
    std::shuffle(environment.begin(), environment.end(), random);

    ZYLListValZYLUnicodeString inputList = MakeList(input);
    ZYLListValZYLUnicodeString environmentList = MakeList(environment);
    EXPECT_TRUE(ArePathsCoherent(&inputList, &environmentList));
    EXPECT_EQ(EntriesOf(inputList), input);
    EXPECT_EQ(EntriesOf(environmentList), environment);

    // One foreign entry behind 3000 known ones must turn the answer to false, so the check cannot
    // stop before the end of the input.
    inputList.Append("/data/knowledge/elsewhere");
    EXPECT_FALSE(ArePathsCoherent(&inputList, &environmentList));
}

}  // namespace
