// Reading one environment variable into a string of the job.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "ZYLTestSupport.h"
#include "ZYLVmoGenerateIdxBatch.h"

namespace {

// One state of the variable. The name becomes part of the test's name, so it may hold only
// letters, digits and underscores.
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
    // The string starts with other text, so a read that fails without clearing it is noticed.
    ZYLUnicodeString value = "earlier text";
    EXPECT_EQ(GetEnvVar("ZYL_ENV_TEST_VALUE", value), GetParam().found);
    // An unset variable must leave an empty string, just as a variable set to nothing does; only
    // the returned flag tells the two apart.
    EXPECT_EQ(std::string(value.CastToCharPtr()), GetParam().value.value_or(""));
}

// The non-ASCII literal is written in two pieces because a hex escape takes every hex digit that
// follows, and the e of the next piece would be one.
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
    // A null name is answered like a variable that is not set: false, with the earlier text
    // cleared.
    EXPECT_FALSE(GetEnvVar(nullptr, value));
    EXPECT_TRUE(value.IsNull());
}

}  // namespace
