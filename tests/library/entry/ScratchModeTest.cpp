// Scratch mode: TRV_QST_OUT switches it on, TRV_QST_TMP names the scratch directory into which the
// job's input and output directories go.
#include <string>
#include <vector>

#include "EntryTestJob.h"
#include "ZYLVmoGenerateIdxBatch.h"

namespace ZYLEntryTest {
namespace {

using ZYLHost::BatchSetup;

// Presence counts, not the value: TRV_QST_OUT set to 0 or to an empty text still switches the mode
// on, and TRV_QST_TMP has no influence on the answer.
TEST(IsQSTMode, FollowsThePresenceOfTrvQstOutOnly) {
    struct Case {
        std::optional<std::string> out;
        std::optional<std::string> tmp;
        bool answer;
    };
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt, false},    {std::nullopt, std::string("C:\\Tmp"), false},
        {std::string("1"), std::nullopt, true}, {std::string("0"), std::string("C:\\Tmp"), true},
        {std::string(""), std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out.value_or("(unset)") + " / " + c.tmp.value_or("(unset)"));
        TestEnvironment environment;
        environment.Set("TRV_QST_OUT", c.out);
        environment.Set("TRV_QST_TMP", c.tmp);
        EXPECT_EQ(IsQSTMode(), c.answer);
    }
}

// The fixture creates the scratch directory but sets neither scratch variable, so a test chooses
// for itself which of them the job sees.
class ScratchMode : public EntryJobTest {
  protected:
    ScratchMode() : m_scratch(MakeDirectory("scratch")) {}

    // A job of count directories whose parameters name directories that do not matter.
    BatchSetup ScratchSetup(int count) const {
        // The loop also replaces InputDirectories1, which BaseSetup points at the install root. A
        // C:\Given path in the log would therefore show that the job's own parameters had been
        // used.
        BatchSetup setup = BaseSetup();
        (*setup.input)["PathsNumber"] = std::to_string(count);
        for (int i = 1; i <= count; ++i) {
            (*setup.input)["InputDirectories" + std::to_string(i)] =
                "C:\\Given" + std::to_string(i);
        }
        return setup;
    }

    std::string m_scratch;
};

// Directories are named after the first position of their pair. A count of 4 gives 1 and
// 1\resources\knowledge for positions 1 and 2, then 3 and 3\resources\knowledge for positions 3
// and 4; no directory is named 2 or 4.
TEST_F(ScratchMode, InputsComeInPairsUnderTheScratchDirectoryWhichIsAlsoTheOutput) {
    m_env.Set("TRV_QST_OUT", "1");
    m_env.Set("TRV_QST_TMP", m_scratch);

    const JobOutcome outcome = RunBatchMain(ScratchSetup(4));

    const std::vector<std::string> inputs = {
        Joined(m_scratch, "1"), Joined(m_scratch, "1\\resources\\knowledge"),
        Joined(m_scratch, "3"), Joined(m_scratch, "3\\resources\\knowledge")};
    // Searching backwards from position 0 can match only at the start, so this requires the log to
    // begin with the input section.
    EXPECT_EQ(outcome.log.rfind(InputSection("4", inputs), 0), 0u) << outcome.log;
    EXPECT_NE(
        outcome.log.find(kSectionEnd + OutputSection(m_scratch, "idx") +
                         GenerationSuccess(GeneratorPath(), Joined(m_scratch, "idx"), inputs)),
        std::string::npos)
        << outcome.log;
    EXPECT_EQ(outcome.answer, 0);
    EXPECT_EQ(outcome.states, (std::vector<int>{1, 100}));
    const fs::path scratch = m_temp.Path() / "scratch";
    EXPECT_TRUE(fs::is_directory(scratch / "1" / "resources" / "knowledge"));
    EXPECT_TRUE(fs::is_directory(scratch / "3" / "resources" / "knowledge"));
    EXPECT_TRUE(fs::exists(scratch / "idx.ZYLNxoIdx"));
    // The output directory named in the job's parameters receives no index, since the scratch
    // directory has taken its place.
    EXPECT_FALSE(fs::exists(m_temp.Path() / "out" / "idx.ZYLNxoIdx"));
}

// With a count of 3, positions 1 and 2 form a pair, and position 3 opens a second one that has no
// partner. Directory 3 is then created without a resources directory below it.
TEST_F(ScratchMode, AnOddCountEndsWithADirectoryOfItsOwn) {
    m_env.Set("TRV_QST_OUT", "1");
    m_env.Set("TRV_QST_TMP", m_scratch);

    const JobOutcome outcome = RunBatchMain(ScratchSetup(3));

    EXPECT_EQ(outcome.log.rfind(InputSection("3", {Joined(m_scratch, "1"),
                                                   Joined(m_scratch, "1\\resources\\knowledge"),
                                                   Joined(m_scratch, "3")}),
                                0),
              0u)
        << outcome.log;
    EXPECT_TRUE(fs::is_directory(m_temp.Path() / "scratch" / "3"));
    EXPECT_FALSE(fs::exists(m_temp.Path() / "scratch" / "3" / "resources"));
}

// The scratch directory is used as read for the inputs and trimmed only as the output directory.
TEST_F(ScratchMode, ATrailingSeparatorStaysInTheInputsAndLeavesTheOutput) {
    // Joined adds its own backslash without looking at the text before it, so the expected inputs
    // carry two backslashes in front of the 1.
    const std::string scratch = m_scratch + "\\";
    m_env.Set("TRV_QST_OUT", "1");
    m_env.Set("TRV_QST_TMP", scratch);

    const JobOutcome outcome = RunBatchMain(ScratchSetup(2));

    EXPECT_EQ(outcome.log.rfind(InputSection("2", {Joined(scratch, "1"),
                                                   Joined(scratch, "1\\resources\\knowledge")}),
                                0),
              0u)
        << outcome.log;
    // The output section is expected with m_scratch, the same directory without the added
    // separator.
    EXPECT_NE(outcome.log.find(kSectionEnd + OutputSection(m_scratch, "idx")), std::string::npos)
        << outcome.log;
    EXPECT_EQ(outcome.answer, 0);
}

// The knowledge services are asked before the scratch directory replaces the output directory.
TEST_F(ScratchMode, DefaultIsStillResolvedFirst) {
    m_env.Set("TRV_QST_OUT", "1");
    m_env.Set("TRV_QST_TMP", m_scratch);
    BatchSetup setup = ScratchSetup(1);
    (*setup.output)["OutputDirectory"] = "default";

    // A failure with no entry leaves nothing to use as output directory. The job ends with -1
    // before reporting any state, although a usable scratch directory is set.
    setup.knowledgePaths = ZYLHost::KnowledgePathsAnswer{-1, {}};
    const JobOutcome failed = RunBatchMain(setup);
    EXPECT_NE(failed.log.find(std::string(kSectionEnd) +
                              "ERROR : Impossible to get the output directory\n"),
              std::string::npos)
        << failed.log;
    EXPECT_EQ(failed.answer, -1);
    EXPECT_TRUE(failed.states.empty());

    // Once the services answer, their directory is replaced in turn: the log names m_scratch and
    // not m_output.
    setup.knowledgePaths = ZYLHost::KnowledgePathsAnswer{0, {m_output}};
    const JobOutcome resolved = RunBatchMain(setup);
    EXPECT_NE(resolved.log.find(kSectionEnd + OutputSection(m_scratch, "idx")), std::string::npos)
        << resolved.log;
    EXPECT_EQ(resolved.answer, 0);
}

TEST_F(ScratchMode, NeedsBothVariables) {
    for (bool outIsSet : {true, false}) {
        SCOPED_TRACE(outIsSet ? "TRV_QST_OUT alone" : "TRV_QST_TMP alone");
        // This environment unsets what the fixture had set, so the install path has to be given
        // again before the job runs.
        TestEnvironment environment;
        environment.Set("ZYLInstallPath", m_root);
        if (outIsSet) {
            environment.Set("TRV_QST_OUT", "1");
        } else {
            environment.Set("TRV_QST_TMP", m_scratch);
        }
        // Both directories get a trailing separator that the expected log lacks. Outside scratch
        // mode the inputs are trimmed as well, which tells this path apart from the scratch one.
        BatchSetup setup = BaseSetup();
        (*setup.input)["InputDirectories1"] = m_root + "\\";
        (*setup.output)["OutputDirectory"] = m_output + "/";

        const JobOutcome outcome = RunBatchMain(setup);

        // The whole log is compared, so an additional line or a scratch path anywhere in it would
        // fail the test.
        EXPECT_EQ(outcome.log,
                  InputSection("1", {m_root}) + kSectionEnd + OutputSection(m_output, "idx") +
                      GenerationSuccess(GeneratorPath(), Joined(m_output, "idx"), {m_root}));
        EXPECT_EQ(outcome.answer, 0);
        EXPECT_TRUE(fs::is_empty(m_temp.Path() / "scratch"));
        // Removing the index lets the second pass start from the same empty output directory as
        // the first.
        fs::remove(m_temp.Path() / "out" / "idx.ZYLNxoIdx");
    }
}

// An empty scratch directory would put the inputs at the root of the file system. The job still
// lists them and fails on the empty output directory, but creates nothing.
TEST_F(ScratchMode, AnEmptyScratchDirectoryCreatesNothingAndFails) {
    const fs::path atRoot = fs::path("/") / "1";
    // A directory that was already there would make the check below meaningless and must not be
    // removed by the cleanup, so its presence is noted before the job runs.
    const bool existedBefore = fs::exists(atRoot);
    m_env.Set("TRV_QST_OUT", "");
    m_env.Set("TRV_QST_TMP", "");

    const JobOutcome outcome = RunBatchMain(ScratchSetup(2));

    // An empty scratch directory joined with 1 gives \1, a path that starts at the root.
    EXPECT_EQ(outcome.log.rfind(InputSection("2", {"\\1", "\\1\\resources\\knowledge"}), 0), 0u)
        << outcome.log;
    EXPECT_NE(outcome.log.find(kSectionEnd + OutputSection("", "idx") +
                               "ERROR : The input file name is empty\n"),
              std::string::npos)
        << outcome.log;
    EXPECT_EQ(outcome.answer, -1);
    // Unlike a failed default lookup, this failure comes after the job has begun reporting, so
    // both states are present.
    EXPECT_EQ(outcome.states, (std::vector<int>{1, 100}));
    if (!existedBefore) {
        EXPECT_FALSE(fs::exists(atRoot));
        // Leave the machine as it was even when this fails (only empty directories go).
        std::error_code ignored;
        // The innermost directory goes first because fs::remove does not delete a directory that
        // still has content. The error_code overload keeps a missing directory from throwing.
        fs::remove(atRoot / "resources" / "knowledge", ignored);
        fs::remove(atRoot / "resources", ignored);
        fs::remove(atRoot, ignored);
    }
}

}  // namespace
}  // namespace ZYLEntryTest
