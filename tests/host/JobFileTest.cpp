// The job file reader on its own: what a text gives, and where and why a malformed one fails.
#include <gtest/gtest.h>

#include "job/JobFile.h"

namespace {

using ZYLBatch::ParseJobFile;
using ZYLHost::ParameterMap;
using Map = std::map<std::string, std::string>;

// One text the reader must accept, with the batch it must give. A row fills the fields by
// position, so their order here is the order of the arguments in every row below.
struct ValidCase {
    // Ends the name of the generated test, as in Texts/JobFileValid.GivesTheBatch/EmptyText.
    // GoogleTest needs it unique within the suite and made of letters and digits.
    const char* name;
    std::string text;
    // Absent and empty differ here: nullopt when the text has no [input] header, an empty map when
    // the header stands there with nothing under it. The same holds for output.
    std::optional<ParameterMap> input;
    std::optional<ParameterMap> output;
    // Not optional: a text without [settings] is expected to give an empty map, as the rows
    // passing {} show.
    Map settings;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ValidCase. Without it a failing row would be shown as the raw bytes of the struct.
void PrintTo(const ValidCase& c, std::ostream* out) {
    *out << c.name;
}

class JobFileValid : public testing::TestWithParam<ValidCase> {};

TEST_P(JobFileValid, GivesTheBatch) {
    const ValidCase& c = GetParam();
    const ZYLBatch::JobFileResult result = ParseJobFile(c.text);
    // ASSERT rather than EXPECT: the lines below dereference setup, which is empty after a failed
    // parse. The message then gives the line and cause the reader reported.
    ASSERT_TRUE(result.setup) << "line " << result.error.line << ": " << result.error.cause;
    // Whole optionals are compared, so a surplus name fails as surely as a missing one, and
    // nullopt never equals an empty map.
    EXPECT_EQ(result.setup->input, c.input);
    EXPECT_EQ(result.setup->output, c.output);
    EXPECT_EQ(result.setup->settings, c.settings);
}

// Two values here could trip a reader that gave special meaning to their characters: the directory
// ending in a backslash must not join the next line to it, and the semicolon between the two
// knowledge paths must not start a comment.
const std::string kFullJob =
    "# a job\n"
    "[input]\n"
    "PathsNumber = 2\n"
    "InputDirectories1 = /data/a\n"
    "InputDirectories2 = C:\\Data\\b\\\n"
    "InputOverwrite = 1\n"
    "[output]\n"
    "OutputDirectory = default\n"
    "OutputFilename = idx\n"
    "[settings]\n"
    "KnowledgeBuildPath = C:\\A;D:\\B\n";

// In the quoting row only the outermost pair goes: B = "say "hi"" gives say "hi", while C, which
// does not begin with a quote, keeps both of its own. Blanks outside the quotes are trimmed and
// those inside stay, so "2 " before a carriage return still ends in a blank. The lambda at the end
// turns each row's name into its test name.
INSTANTIATE_TEST_SUITE_P(
    Texts, JobFileValid,
    testing::Values(
        ValidCase{"AllThreeSections", kFullJob,
                  ParameterMap{{"PathsNumber", "2"},
                               {"InputDirectories1", "/data/a"},
                               {"InputDirectories2", "C:\\Data\\b\\"},
                               {"InputOverwrite", "1"}},
                  ParameterMap{{"OutputDirectory", "default"}, {"OutputFilename", "idx"}},
                  Map{{"KnowledgeBuildPath", "C:\\A;D:\\B"}}},
        // An absent section is a parameter set that cannot be had; an empty one is a set
        // without parameters.
        ValidCase{"EmptyText", "", std::nullopt, std::nullopt, {}},
        ValidCase{"OnlyOutputSectionEmpty", "[output]\n", std::nullopt, ParameterMap{}, {}},
        ValidCase{"NoFinalLineBreak", "[input]\nA=1", ParameterMap{{"A", "1"}}, std::nullopt, {}},
        ValidCase{"BlanksAndTabsTrimmed",
                  "\t[ input ]\t\n \t A \t=\t 1 2 \t\n",
                  ParameterMap{{"A", "1 2"}},
                  std::nullopt,
                  {}},
        ValidCase{"SplitAtTheFirstEquals",
                  "[input]\nA = b=c = d\n",
                  ParameterMap{{"A", "b=c = d"}},
                  std::nullopt,
                  {}},
        ValidCase{"EmptyValue",
                  "[input]\nInputOverwrite =\nB = \"\"\n",
                  ParameterMap{{"InputOverwrite", ""}, {"B", ""}},
                  std::nullopt,
                  {}},
        ValidCase{"QuotesKeepTheInsideExactly",
                  "[input]\nA = \"  x # y ; z = \"\nB = \"say \"hi\"\"\nC = say \"hi\"\n",
                  ParameterMap{{"A", "  x # y ; z = "}, {"B", "say \"hi\""}, {"C", "say \"hi\""}},
                  std::nullopt,
                  {}},
        ValidCase{"NoCommentAtTheEndOfALine",
                  "[input]\nA = x # not a comment ; nor this\n",
                  ParameterMap{{"A", "x # not a comment ; nor this"}},
                  std::nullopt,
                  {}},
        ValidCase{"CommentsAndBlankLines",
                  "\n# one\n; two\n   # three\n\t\n[input]\n\n; [output]\nA = 1\n# B = 2\n",
                  ParameterMap{{"A", "1"}},
                  std::nullopt,
                  {}},
        ValidCase{"CarriageReturnLineFeed",
                  "[input]\r\nA = 1 \r\nB = \"2 \"\r\n",
                  ParameterMap{{"A", "1"}, {"B", "2 "}},
                  std::nullopt,
                  {}},
        ValidCase{"ByteOrderMarkSkipped",
                  "\xEF\xBB\xBF[input]\nA = 1\n",
                  ParameterMap{{"A", "1"}},
                  std::nullopt,
                  {}},
        ValidCase{"SameNameInTwoSections", "[input]\nA = 1\n[output]\nA = 2\n[settings]\nA = 3\n",
                  ParameterMap{{"A", "1"}}, ParameterMap{{"A", "2"}}, Map{{"A", "3"}}},
        ValidCase{"NamesAreCaseSensitive",
                  "[input]\nA = 1\na = 2\n",
                  ParameterMap{{"A", "1"}, {"a", "2"}},
                  std::nullopt,
                  {}},
        ValidCase{"NonAsciiText",
                  "[input]\nD = /d\xC3\xA9j\xC3\xA0/\xE2\x82\xAC/\xF0\x9F\x93\x81\n",
                  ParameterMap{{"D", "/d\xC3\xA9j\xC3\xA0/\xE2\x82\xAC/\xF0\x9F\x93\x81"}},
                  std::nullopt,
                  {}}),
    [](const testing::TestParamInfo<ValidCase>& param) { return std::string(param.param.name); });

// One text the reader must refuse, with the place and the reason it must report.
struct ErrorCase {
    const char* name;
    // A std::string so that a row can hold a NUL: a plain literal would be cut at it, which is why
    // that row joins its text from pieces.
    std::string text;
    int line;
    // Compared in full, so rewording a message in the reader means changing it here too.
    const char* cause;
};

void PrintTo(const ErrorCase& c, std::ostream* out) {
    *out << c.name;
}

// A fixture apart from JobFileValid because a parameterized suite has a single parameter type.
class JobFileError : public testing::TestWithParam<ErrorCase> {};

TEST_P(JobFileError, NamesTheLineAndTheCause) {
    const ErrorCase& c = GetParam();
    const ZYLBatch::JobFileResult result = ParseJobFile(c.text);
    ASSERT_FALSE(result.setup);
    EXPECT_EQ(result.error.line, c.line);
    EXPECT_EQ(result.error.cause, c.cause);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, JobFileError,
    testing::Values(
        ErrorCase{"LineBeforeAnySection", "# fine\nA = 1\n[input]\n", 2,
                  "a line before any section"},
        ErrorCase{"UnknownSection", "[input]\n[Input]\n", 2,
                  "unknown section [Input] (known: [input], [output], [settings])"},
        ErrorCase{"SectionTwice", "[input]\nA = 1\n[output]\n[input]\n", 4,
                  "section [input] given twice"},
        ErrorCase{"HeaderNotClosed", "[input\n", 1, "a section header without its closing \"]\""},
        ErrorCase{"TextAfterHeader", "[input] # x\n", 1,
                  "text after the closing \"]\" of a section header"},
        ErrorCase{"LineWithoutEquals", "[input]\nA = 1\nPathsNumber 2\n", 3,
                  "a line without \"=\""},
        ErrorCase{"EmptyName", "[output]\n = x\n", 2, "a line without a name before \"=\""},
        ErrorCase{"NameTwice", "[input]\nA = 1\nB = 2\n A=3\n", 4,
                  "the name A given twice in this section"},
        ErrorCase{"NameTwiceInSettings", "[settings]\nK = 1\nK = 1\n", 3,
                  "the name K given twice in this section"},
        ErrorCase{"QuoteNotClosed", "[input]\nA = \"x\n", 2,
                  "the value of A opens a double quote that does not close at its end"},
        ErrorCase{"LoneQuote", "[input]\nA = \"\n", 2,
                  "the value of A opens a double quote that does not close at its end"},
        ErrorCase{"NotUtf8", "[input]\nA = \xC3\n", 2, "text that is not UTF-8"},
        ErrorCase{"OverlongUtf8", "[input]\nA = \xC0\xAF\n", 2, "text that is not UTF-8"},
        ErrorCase{"Utf8Surrogate", "[input]\nA = \xED\xA0\x80\n", 2, "text that is not UTF-8"},
        ErrorCase{"Latin1InAComment", "[input]\n# caf\xE9\n", 2, "text that is not UTF-8"},
        ErrorCase{"NulCharacter", std::string("[input]\nA = x") + '\0' + "y\n", 2,
                  "a NUL character"},
        ErrorCase{"LoneCarriageReturn", "[input]\rA = 1\n", 1,
                  "a carriage return that does not end the line"},
        // Line numbers count physical lines, whatever their ends, after the byte order mark.
        ErrorCase{"LineNumberWithCrLfAndBom", "\xEF\xBB\xBF[input]\r\n\r\n# c\r\nA\r\n", 4,
                  "a line without \"=\""}),
    [](const testing::TestParamInfo<ErrorCase>& param) { return std::string(param.param.name); });

}  // namespace
