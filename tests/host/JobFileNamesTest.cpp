// Names in a job file that no job reads: which are taken for misspellings, and the known name that
// the warning offers instead.
#include <gtest/gtest.h>

#include "job/JobFileNames.h"

namespace {

using ZYLBatch::JobFileName;
using ZYLBatch::UnknownNameWarnings;

TEST(JobFileNames, EveryNameTheJobReadsPassesSilently) {
    const std::vector<JobFileName> names = {
        {"input", "PathsNumber", 1},          {"input", "InputDirectories1", 2},
        {"input", "InputDirectories12", 3},   {"input", "InputOverwrite", 4},
        {"output", "OutputDirectory", 5},     {"output", "OutputFilename", 6},
        {"settings", "KnowledgeBuildPath", 7}};
    EXPECT_TRUE(UnknownNameWarnings(names).empty());
}

TEST(JobFileNames, AnUnknownNameGetsTheNearestKnownOne) {
    struct Case {
        JobFileName name;
        std::string warning;
    };
    const std::string noJob = " is read by no job; ";
    const Case cases[] = {
        // Two swapped letters are one edit.
        {{"input", "InputOverwirte", 4},
         "[input] InputOverwirte" + noJob + "did you mean InputOverwrite?"},
        // Letter case counts.
        {{"output", "OutputFileName", 2},
         "[output] OutputFileName" + noJob + "did you mean OutputFilename?"},
        {{"input", "pathsnumber", 1}, "[input] pathsnumber" + noJob + "did you mean PathsNumber?"},
        // The job numbers its directories from 1, without leading zeros.
        {{"input", "InputDirectories01", 3},
         "[input] InputDirectories01" + noJob + "did you mean InputDirectories1?"},
        {{"input", "InputDirectories0", 3},
         "[input] InputDirectories0" + noJob + "did you mean InputDirectories1?"},
        {{"input", "InputDirectory7", 3},
         "[input] InputDirectory7" + noJob + "did you mean InputDirectories7?"},
        // A known name in the wrong section.
        {{"input", "OutputDirectory", 5},
         "[input] OutputDirectory" + noJob + "did you mean OutputDirectory in [output]?"},
        {{"settings", "PathsNumber", 9},
         "[settings] PathsNumber" + noJob + "did you mean PathsNumber in [input]?"},
        // Far from every known name: the section's names instead of a guess.
        {{"output", "Foo", 8},
         "[output] Foo" + noJob + "the job reads in [output]: OutputDirectory, OutputFilename"},
        {{"settings", "Colour", 8},
         "[settings] Colour" + noJob + "the job reads in [settings]: KnowledgeBuildPath"},
    };
    for (const Case& c : cases) {
        const auto warnings = UnknownNameWarnings({c.name});
        ASSERT_EQ(warnings.size(), 1u) << c.name.name;
        EXPECT_EQ(warnings[0].line, c.name.line);
        EXPECT_EQ(warnings[0].text, "warning: " + c.warning);
    }
}

// A name that runs to the job file's limit costs no more than its length: a table of every byte of
// it against a directory name as long (its own number) would take hours for these.
TEST(JobFileNames, AVeryLongNameIsWarnedAboutInLinearTime) {
    const std::string digits(1000000, '7');
    struct Case {
        std::string name;
        std::string advice;
    };
    const std::string sectionNames =
        "the job reads in [input]: PathsNumber, InputDirectories1 to "
        "InputDirectoriesN, InputOverwrite";
    const Case cases[] = {
        // Its number is the directory name's: only the few letters before it differ.
        {"X" + digits, "did you mean InputDirectories" + digits + "?"},
        {"InputDirectorie" + digits, "did you mean InputDirectories" + digits + "?"},
        // Far longer than every known name, its own number included.
        {"X" + digits + "Y", sectionNames},
        {digits + "Y" + digits, sectionNames},
        {std::string(1000000, 'Q'), sectionNames},
    };
    for (const Case& c : cases) {
        const auto warnings = UnknownNameWarnings({{"input", c.name, 2}});
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].text,
                  "warning: [input] " + c.name + " is read by no job; " + c.advice)
            << c.name.substr(0, 40);
    }
}

TEST(JobFileNames, EditDistance) {
    struct Case {
        const char* a;
        const char* b;
        std::size_t distance;
    };
    const Case cases[] = {{"", "", 0},
                          {"", "abc", 3},
                          {"abc", "abc", 0},
                          {"abc", "abd", 1},
                          {"abc", "acb", 1},
                          {"abc", "ab", 1},
                          {"ab", "ba", 1},
                          {"kitten", "sitting", 3},
                          {"ca", "abc", 3},
                          // A common start and end change nothing, swaps beside them included.
                          {"xaby", "xbay", 1},
                          {"abcab", "bacba", 2},
                          {"aaab", "aaba", 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(ZYLBatch::EditDistance(c.a, c.b), c.distance) << c.a << " / " << c.b;
        EXPECT_EQ(ZYLBatch::EditDistance(c.b, c.a), c.distance) << c.b << " / " << c.a;
    }
}

}  // namespace
