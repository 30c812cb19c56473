// The command line of a started program: its vector joined, the program's element quoted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZYLWindowsCommandLine.h"
#include "foundation/ZYLCommandLine.h"

namespace {

using Arguments = std::vector<std::string>;

TEST(CommandLineTest, JoinUsesSingleBlanks) {
    const char* vector[] = {"prog", "\"/tmp/out dir\\idx\"", "/a /b", "", nullptr};
    EXPECT_EQ(ZYLCommandLine::Join(vector), "prog \"/tmp/out dir\\idx\" /a /b ");
    const char* empty[] = {nullptr};
    EXPECT_EQ(ZYLCommandLine::Join(empty), "");
    EXPECT_EQ(ZYLCommandLine::Join(nullptr), "");

    // What the program receives from such a vector.
    EXPECT_EQ(ZYLWindowsCommandLine::Split(ZYLCommandLine::Join(vector)),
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
        EXPECT_EQ(ZYLWindowsCommandLine::Split(c.line).front(), c.program) << c.line;
    }
    // No vector, or an empty one: the program alone.
    EXPECT_EQ(ZYLCommandLine::ForProgram("C:\\a b\\gen", nullptr), "\"C:\\a b\\gen\"");
    const char* empty[] = {nullptr};
    EXPECT_EQ(ZYLCommandLine::ForProgram("C:\\a b\\gen", empty), "\"C:\\a b\\gen\"");
}

}  // namespace
