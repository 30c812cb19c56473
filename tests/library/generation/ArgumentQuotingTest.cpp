/*
 * Checks how a single argument is quoted for a command line, first against fixed results and then
 * by a round trip. The table pins the exact text that the quoting functions give. The round trip
 * joins quoted texts with ZYLCommandLine::Join and expects ZYLCommandLine::Split to return the
 * originals, so the quoting and the splitting have to follow the same rules.
 */
#include "generation/ArgumentQuoting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ZYLCommandLine.h"

namespace {

using ZYLGeneration::NeedsQuoting;
using ZYLGeneration::QuoteArgument;
using ZYLGeneration::QuoteArgumentIfNeeded;

// The quoted text is given even where no quoting is needed, because QuoteArgument quotes
// regardless.
struct QuotingCase {
    std::string text;
    bool needsQuoting;
    std::string quoted;
};

TEST(ArgumentQuoting, QuotesByTheRoundTripRules) {
    // Backslashes are doubled only in front of a quote or at the end of the text. So a\"b gets
    // three backslashes before its quote, two for the one it had and one for the quote, while
    // those in a\b\c d stay single.
    const std::vector<QuotingCase> cases = {
        {"", true, R"("")"},
        {R"(C:\Out\idx)", false, R"("C:\Out\idx")"},
        {R"(\\server\share)", false, R"("\\server\share")"},
        {R"(C:\a b)", true, R"("C:\a b")"},
        {"a\tb", true, "\"a\tb\""},
        {R"(a"b)", true, R"("a\"b")"},
        {R"(")", true, R"("\"")"},
        {R"(a\"b)", true, R"("a\\\"b")"},
        {R"(a\\"b)", true, R"("a\\\\\"b")"},
        {R"(C:\dir\)", false, R"("C:\dir\\")"},
        {R"(C:\a b\\)", true, R"("C:\a b\\\\")"},
        {R"(a\b\c d)", true, R"("a\b\c d")"},
    };
    for (const QuotingCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NeedsQuoting(c.text), c.needsQuoting);
        EXPECT_EQ(QuoteArgument(c.text), c.quoted);
        EXPECT_EQ(QuoteArgumentIfNeeded(c.text), c.needsQuoting ? c.quoted : c.text);
    }
}

// Every text of up to four characters from the troublesome ones, as the output path (always
// quoted) and as a directory (quoted when needed), survives join and split beside neighbours.
TEST(ArgumentQuoting, JoinAndSplitGiveEveryTextBack) {
    const std::string alphabet = "a \t\"\\";
    std::vector<std::string> texts = {""};
    // Each round extends the texts of the previous length by one character. The end is fixed
    // before the inner loop, since that loop appends to the same vector.
    for (std::size_t begin = 0, length = 1; length <= 4; ++length) {
        const std::size_t end = texts.size();
        for (std::size_t i = begin; i < end; ++i) {
            for (char c : alphabet) texts.push_back(texts[i] + c);
        }
        begin = end;
    }
    // 1 + 5 + 25 + 125 + 625 texts, for the lengths 0 to 4.
    ASSERT_EQ(texts.size(), 781u);

    for (const std::string& text : texts) {
        SCOPED_TRACE("[" + text + "]");
        const std::string program = R"(C:\root\code\bin\ZYLVmoGenerateIdx)";
        const std::string outputPath = QuoteArgument(text);
        // Three directories in one string, already quoted one by one. Join must pass it on as it
        // is, for quoting it again would turn the three into one argument.
        const std::string directories = QuoteArgumentIfNeeded(text) + " " +
                                        QuoteArgumentIfNeeded("C:\\d\\") + " " +
                                        QuoteArgumentIfNeeded(text);
        const char* argv[] = {program.c_str(), outputPath.c_str(), directories.c_str(), nullptr};
        // Three strings go in and five arguments come out; the tested text stands first, in the
        // middle and last, so a wrong quote would spill into a neighbour.
        const std::vector<std::string> expected = {program, text, text, "C:\\d\\", text};
        EXPECT_EQ(ZYLCommandLine::Split(ZYLCommandLine::Join(argv)), expected);
    }
}

}  // namespace
