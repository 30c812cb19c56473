// Splitting path lists and reading environment values.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "EnvironmentTestSupport.h"
#include "ZYLVmoGenerateIdxBatch.h"

namespace {

using ZYLEnvironmentTest::Entries;
using ZYLEnvironmentTest::EntriesOf;

struct SplitCase {
    const char* name;
    const char* text;
    Entries entries;
};

// Test names show the case's name, not the bytes of the case.
void PrintTo(const SplitCase& tested, std::ostream* out) {
    *out << tested.name;
}

class GetPathsListSplit : public testing::TestWithParam<SplitCase> {};

TEST_P(GetPathsListSplit, KeepsTheNonEmptySegmentsAsTheyStand) {
    ZYLListValZYLUnicodeString* list = nullptr;
    GetPathsList(GetParam().text, &list);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(EntriesOf(*list), GetParam().entries);
    delete list;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, GetPathsListSplit,
    testing::Values(SplitCase{"OneSeparator", ";", {}}, SplitCase{"OnlySeparators", ";;;", {}},
                    SplitCase{"OneEntry", R"(C:\A)", {R"(C:\A)"}},
                    SplitCase{"TwoEntries", R"(C:\A;D:\B)", {R"(C:\A)", R"(D:\B)"}},
                    SplitCase{"TrailingSeparator", R"(C:\A;)", {R"(C:\A)"}},
                    SplitCase{
                        "LeadingAndDoubledSeparators", R"(;C:\A;;D:\B)", {R"(C:\A)", R"(D:\B)"}},
                    SplitCase{"RepeatedEntry", R"(C:\A;C:\A)", {R"(C:\A)", R"(C:\A)"}},
                    // Neither trimmed nor normalised.
                    SplitCase{"TakenAsTheyStand", R"( C:\A ; d:/b\)", {R"( C:\A )", R"( d:/b\)"}},
                    SplitCase{"NonAscii", "/tmp/caf\xC3\xA9;;/x", {"/tmp/caf\xC3\xA9", "/x"}}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(GetPathsList, EmptyTextWritesNothing) {
    ZYLListValZYLUnicodeString* list = nullptr;
    GetPathsList("", &list);
    EXPECT_EQ(list, nullptr);
    GetPathsList(ZYLUnicodeString(), &list);
    EXPECT_EQ(list, nullptr);
}

TEST(GetPathsList, NullDestinationIsIgnored) {
    GetPathsList(R"(C:\A;D:\B)", nullptr);  // must neither crash nor leak
}

TEST(GetPathsList, LongListIsSplitWhole) {
    std::string text;
    Entries expected;
    for (int i = 0; i < 5000; ++i) {
        expected.push_back("/data/dir" + std::to_string(i));
        text += expected.back() + (i % 7 == 0 ? ";;" : ";");
    }
    ZYLListValZYLUnicodeString* list = nullptr;
    GetPathsList(text.c_str(), &list);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(EntriesOf(*list), expected);
    delete list;
}

struct EnvVarCase {
    const char* name;
    std::optional<std::string> value;
    bool found;
};

void PrintTo(const EnvVarCase& tested, std::ostream* out) {
    *out << tested.name;
}

class GetEnvVarRead : public testing::TestWithParam<EnvVarCase> {};

TEST_P(GetEnvVarRead, AnswersTheValueAndNeverAnEarlierText) {
    ZYLTest::ScopedEnv env("ZYL_ENV_TEST_VALUE", GetParam().value);
    ZYLUnicodeString value = "earlier text";
    EXPECT_EQ(GetEnvVar("ZYL_ENV_TEST_VALUE", value), GetParam().found);
    EXPECT_EQ(std::string(value.CastToCharPtr()), GetParam().value.value_or(""));
}

INSTANTIATE_TEST_SUITE_P(Values, GetEnvVarRead,
                         testing::Values(EnvVarCase{"NotSet", std::nullopt, false},
                                         EnvVarCase{"Empty", "", true},
                                         EnvVarCase{"PathList", R"(C:\A;D:\B)", true},
                                         EnvVarCase{"NonAscii",
                                                    "/tmp/Donn\xC3\xA9"
                                                    "es",
                                                    true}),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(GetEnvVar, NullNameAnswersFalseAndEmpty) {
    ZYLUnicodeString value = "earlier text";
    EXPECT_FALSE(GetEnvVar(nullptr, value));
    EXPECT_TRUE(value.IsNull());
}

}  // namespace
