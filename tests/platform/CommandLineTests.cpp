// Joining and splitting command lines by the Windows C runtime's rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ZYLCommandLine.h"

namespace {

using Arguments = std::vector<std::string>;

TEST(CommandLineTest, SplitFollowsTheRuntimeRules) {
    const struct {
        const char* line;
        Arguments expected;
    } cases[] = {
        {R"(prog a b)", {"prog", "a", "b"}},
        {"  prog \t a\t\tb  ", {"prog", "a", "b"}},
        {"", {}},
        {" \t ", {}},
        {R"("a b" c)", {"a b", "c"}},
        {R"(a"b c"d)", {"ab cd"}},
        {"\"a\tb\"", {"a\tb"}},
        {R"(a\b\\c)", {R"(a\b\\c)"}},  // backslashes not before a quote
        {R"(a\\\\)", {R"(a\\\\)"}},
        {R"(a\)", {R"(a\)"}},
        {R"(a\\"b c")", {R"(a\b c)"}},  // 2n backslashes, quote toggles
        {R"(a\\\\"b")", {R"(a\\b)"}},
        {R"(a\"b)", {R"(a"b)"}},  // 2n+1 backslashes, literal quote
        {R"(a\\\"b c)", {R"(a\"b)", "c"}},
        {R"("C:\out dir\" next)", {R"(C:\out dir" next)"}},  // the classic trap
        {R"("C:\out dir\\" next)", {R"(C:\out dir\)", "next"}},
        {R"("")", {""}},  // an empty argument
        {R"(a "" b)", {"a", "", "b"}},
        {R"(a "")", {"a", ""}},
        {R"("a""b")", {R"(a"b)"}},  // "" inside quotes: a literal quote
        {R"("a""b c")", {R"(a"b c)"}},
        {R"("""")", {R"(")"}},
        {R"(""a)", {"a"}},  // outside quotes "" only toggles twice
        {R"("unterminated arg)", {"unterminated arg"}},
        {R"("/tmp/out dir\idx" /a /b)", {R"(/tmp/out dir\idx)", "/a", "/b"}},
        {"\"d\xC3\xA9 j\xC3\xA0\" \xC3\xBC", {"d\xC3\xA9 j\xC3\xA0", "\xC3\xBC"}},
        {R"(a;b $(x) 'c d')", {"a;b", "$(x)", "'c", "d'"}},  // no shell meaning
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZYLCommandLine::Split(c.line), c.expected) << "line: [" << c.line << "]";
    }
}

TEST(CommandLineTest, JoinUsesSingleBlanks) {
    const char* vector[] = {"prog", "\"/tmp/out dir\\idx\"", "/a /b", "", nullptr};
    EXPECT_EQ(ZYLCommandLine::Join(vector), "prog \"/tmp/out dir\\idx\" /a /b ");
    const char* empty[] = {nullptr};
    EXPECT_EQ(ZYLCommandLine::Join(empty), "");
    EXPECT_EQ(ZYLCommandLine::Join(nullptr), "");

    // What the program receives from such a vector.
    EXPECT_EQ(ZYLCommandLine::Split(ZYLCommandLine::Join(vector)),
              (Arguments{"prog", "/tmp/out dir\\idx", "/a", "/b"}));
}

TEST(CommandLineTest, AProgramWithBlanksIsQuotedAloneSoThatItSplitsWhole) {
    struct Case {
        std::vector<const char*> argv;  // without its terminating null
        std::string line;
        std::string program;  // what the started program's runtime takes for its name
    };
    const Case cases[] = {
        {{"C:\\bin\\gen", "\"out dir\"", "a"}, "C:\\bin\\gen \"out dir\" a", "C:\\bin\\gen"},
        {{"C:\\Program Files\\gen", "a b"},
         "\"C:\\Program Files\\gen\" a b",
         "C:\\Program Files\\gen"},
        {{"C:\\Pro\tgram\\gen"}, "\"C:\\Pro\tgram\\gen\"", "C:\\Pro\tgram\\gen"},
        // already quoted by the caller: left as it is
        {{"\"C:\\Program Files\\gen\"", "a"},
         "\"C:\\Program Files\\gen\" a",
         "C:\\Program Files\\gen"},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv = c.argv;
        argv.push_back(nullptr);
        EXPECT_EQ(ZYLCommandLine::ForProgram("ignored", argv.data()), c.line) << c.line;
        EXPECT_EQ(ZYLCommandLine::Split(c.line).front(), c.program) << c.line;
    }
    // No vector, or an empty one: the program alone.
    EXPECT_EQ(ZYLCommandLine::ForProgram("C:\\a b\\gen", nullptr), "\"C:\\a b\\gen\"");
    const char* empty[] = {nullptr};
    EXPECT_EQ(ZYLCommandLine::ForProgram("C:\\a b\\gen", empty), "\"C:\\a b\\gen\"");
}

}  // namespace
