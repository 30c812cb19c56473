// The generator's settings from its environment: an error that names the variable for a value out
// of its range, and the cache directory read as UTF-8.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "GeneratorFixture.h"
#include "GeneratorSettings.h"

namespace ZYLGeneratorTest {
namespace {

// Each number of the environment: a value it does not take stops the run before anything is read
// or written, with one line that names the variable, its value (escaped) and what it takes.
TEST(GeneratorSettings, AValueOutOfItsRangeIsAnErrorWithStatusTwo) {
    ZYLTest::TempDir temp;
    Touch(temp.Path() / "tree" / "file");
    struct Row {
        const char* variable;
        std::string value;
        const char* takes;
    };
    const std::vector<Row> rows = {
        {"ZYL_GENERATOR_CACHE_WINDOW_MS", "abc", "from 0 to 3600000"},
        {"ZYL_GENERATOR_CACHE_WINDOW_MS", "-5000", "from 0 to 3600000"},
        {"ZYL_GENERATOR_CACHE_WINDOW_MS", "", "from 0 to 3600000"},
        {"ZYL_GENERATOR_THREADS", "0", "from 1 to 256"},
        {"ZYL_GENERATOR_THREADS", "257", "from 1 to 256"},
        {"ZYL_GENERATOR_THREADS", "-1", "from 1 to 256"},
        {"ZYL_GENERATOR_PROGRESS_MS", " 250", "from 0 to 3600000"},
        {"ZYL_GENERATOR_KEPT_DIRECTORIES", "-1", "from 0 to 1048576"},
        {"ZYL_GENERATOR_FAIL_AFTER_BYTES", "18446744073709551616",
         "from 0 to 18446744073709551615"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.variable) + "=" + row.value);
        ZYLTest::ScopedEnv set(row.variable, row.value);
        GeneratorRun run = RunGenerator({Arg(temp.Path() / "out"), Arg(temp.Path() / "tree")});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.errorOutput, "ZYLVmoGenerateIdx: " + std::string(row.variable) + " is \"" +
                                       row.value + "\", not a whole number " + row.takes + "\n");
    }
    EXPECT_EQ(Names(temp.Path()), std::vector<std::string>{"tree"});
}

// A value is shown with every byte outside printable ASCII as "\xHH", so that none redraws the
// operator's terminal or passes for a number (a byte order mark, a digit of another script), and
// cut short when it is long.
TEST(GeneratorSettings, AValueIsShownEscapedAndCutShort) {
    ZYLTest::TempDir temp;
    Touch(temp.Path() / "tree" / "file");
    const std::pair<std::string, std::string> rows[] = {
        {"4\x1b[2J\\", "4\\x1B[2J\\x5C"},
        {"\xEF\xBB\xBF"
         "4",
         "\\xEF\\xBB\\xBF"
         "4"},
        {"\xEF\xBC\x94", "\\xEF\\xBC\\x94"},  // a full-width 4
        {"4\r\n", "4\\x0D\\x0A"},
        {std::string(1000, '9'), std::string(64, '9') + "..."},
    };
    for (const auto& [value, shown] : rows) {
        SCOPED_TRACE(shown);
        ZYLTest::ScopedEnv set("ZYL_GENERATOR_THREADS", value);
        GeneratorRun run = RunGenerator({Arg(temp.Path() / "out"), Arg(temp.Path() / "tree")});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.errorOutput, "ZYLVmoGenerateIdx: ZYL_GENERATOR_THREADS is \"" + shown +
                                       "\", not a whole number from 1 to 256\n");
    }
}

// The cache directory comes from the environment as UTF-8, so that a name outside the ANSI code
// page names the same directory on Windows: the cache file lands there, and serves the next run.
TEST(GeneratorSettings, ANonAsciiCacheDirectoryIsTheOneUsed) {
    ZYLTest::TempDir temp;
    Touch(temp.Path() / "tree" / "sub" / "file");
    const fs::path cache = temp.Path() / ZYLTest::FromUtf8("cach\xC3\xA9-\xE6\xBC\xA2");
    ZYLTest::ScopedEnv directory("ZYL_GENERATOR_LISTING_CACHE", Arg(cache));
    ZYLTest::ScopedEnv window("ZYL_GENERATOR_CACHE_WINDOW_MS", "0");
    ZYLTest::ScopedEnv report("ZYL_GENERATOR_REPORT_CACHE", "1");
    const std::vector<std::string> args{Arg(temp.Path() / "out"), Arg(temp.Path() / "tree")};
    GeneratorRun first = RunGenerator(args);
    ASSERT_EQ(first.status, 0) << first.errorOutput;
    ASSERT_TRUE(fs::is_directory(cache)) << "the cache is not in " << Arg(cache);
    std::vector<std::string> names = Names(cache);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(fs::path(names[0]).extension(), ".ZYLListingCache");
    EXPECT_EQ(Names(temp.Path()),
              (std::vector<std::string>{"cach\xC3\xA9-\xE6\xBC\xA2", "out.ZYLNxoIdx", "tree"}));
    GeneratorRun second = RunGenerator(args);
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(second.errorOutput, "ZYLVmoGenerateIdx: listed from cache: 2\n");
}

}  // namespace
}  // namespace ZYLGeneratorTest
