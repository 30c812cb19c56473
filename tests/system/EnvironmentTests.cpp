// The environment read as UTF-8, the one read of every setting: what is set, an empty value, text
// outside ASCII and a value past any first guess of its size; a Windows value's lone surrogate
// replaced or kept, a POSIX value's bytes as they stand.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ZYLEnvironment.h"
#include "ZYLTestSupport.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

using ZYLSystem::EnvironmentValue;
using ZYLSystem::LoneSurrogates;

constexpr char kName[] = "ZYL_TEST_ENVIRONMENT_VALUE";

TEST(Environment, AValueIsReadAsUtf8AndAnEmptyOneIsSet) {
    const std::optional<std::string> rows[] = {
        std::nullopt,
        std::string(),
        std::string("plain"),
        std::string("-5000"),
        std::string("caf\xC3\xA9 \xE6\xBC\xA2 \xF0\x9F\x98\x80"),  // beyond any ANSI code page
        std::string(300, 'v'),  // past the first guess of its size
    };
    for (const std::optional<std::string>& value : rows) {
        SCOPED_TRACE(value ? "\"" + value->substr(0, 40) + "\"" : "unset");
        ZYLTest::ScopedEnv set(kName, value);
        EXPECT_EQ(EnvironmentValue(kName), value);
        EXPECT_EQ(EnvironmentValue(kName, LoneSurrogates::keep), value);
    }
    EXPECT_EQ(EnvironmentValue(""), std::nullopt);
    EXPECT_EQ(EnvironmentValue(nullptr), std::nullopt);
}

#if defined(_WIN32)
// A lone surrogate, which the wide block may hold: U+FFFD, or kept for a path.
TEST(Environment, ALoneSurrogateIsReplacedOrKept) {
    const wchar_t value[] = {L'a', static_cast<wchar_t>(0xD800), L'b', 0};
    ASSERT_TRUE(SetEnvironmentVariableW(L"ZYL_TEST_ENVIRONMENT_VALUE", value));
    EXPECT_EQ(EnvironmentValue(kName),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(EnvironmentValue(kName, LoneSurrogates::keep),
              "a\xED\xA0\x80"
              "b");
    SetEnvironmentVariableW(L"ZYL_TEST_ENVIRONMENT_VALUE", nullptr);
}
#else
// Bytes that are not UTF-8 stay as they are: a path of such bytes names its file.
TEST(Environment, BytesThatAreNotUtf8StandAsTheyAre) {
    ZYLTest::ScopedEnv set(kName, std::string("a\xFF\xC0z"));
    EXPECT_EQ(EnvironmentValue(kName), std::string("a\xFF\xC0z"));
}
#endif

}  // namespace
