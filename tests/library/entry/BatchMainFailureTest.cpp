// batchmain's failures: each logs its line (after what the job logged before it), publishes only
// where the batch or a parameter set is missing or the generation run was reached, and answers -1.
#include <functional>
#include <string>
#include <vector>

#include "EntryTestJob.h"
#include "ZYLVmoGenerateIdxBatch.h"

namespace ZYLEntryTest {
namespace {

using ZYLHost::BatchSetup;

class BatchMainFailure : public EntryJobTest {};

// Each case takes a fresh BaseSetup, spoils one thing in it and compares the full sequence, so an
// extra line, a missing line or a publication at another place fails the case.
TEST_F(BatchMainFailure, EachFailureLogsItsLinePublishesAsDocumentedAndAnswersMinusOne) {
    // The log of an input section that was accepted, up to its end mark. The cases that fail
    // later, on the overwriting value or on the output side, begin with it.
    const std::string start = InputSection("1", {m_root}) + kSectionEnd;
    const std::string output = OutputSection(m_output, "idx");
    const std::string missing = Joined(m_temp.Str(), "missing");
    const std::string noDirectory = "ERROR : The output directory does not exist\n";
    // The log with each publication at its place: a failure that publishes does so first.
    struct Case {
        const char* name;
        // Applied to the case's own copy of the setup, so no change to a setup carries over to the
        // next case.
        std::function<void(BatchSetup&)> change;
        // Published(n) marks a publication inside the expected log text. With a missing set, 100
        // stands before the error line; when the generation run fails, the error line comes first
        // and 100 follows it.
        std::string sequence;
        std::vector<int> states;
    };
    // The missing output directory, traced: the accepted input section, publication 1, the output
    // section, the error line, publication 100. Its states are therefore {1, 100}. The lambdas
    // hold references to locals of this test and must not outlive it.
    const std::vector<Case> cases = {
        {"no state publisher", [](BatchSetup& s) { s.hasStatePublisher = false; }, "", {}},
        {"no current batch",
         [](BatchSetup& s) { s.hasCurrentBatch = false; },
         Published(100) + "ERROR : Impossible to get the current batch\n",
         {100}},
        {"no input set",
         [](BatchSetup& s) { s.input.reset(); },
         Published(100) + "ERROR : Impossible to get input parameters\n",
         {100}},
        {"no PathsNumber",
         [](BatchSetup& s) { s.input->erase("PathsNumber"); },
         "ERROR : Impossible to get the number of paths to scan\n",
         {}},
        {"fewer directories than the count",
         [this](BatchSetup& s) {
             (*s.input)["PathsNumber"] = "3";
             (*s.input)["InputDirectories2"] = m_output;
         },
         InputSection("3", {m_root, m_output}) + "ERROR : Impossible to get input directories\n",
         {}},
        {"count 0",
         [](BatchSetup& s) {
             (*s.input)["PathsNumber"] = "0";
             // Here the directory entry goes as well, while the negative count below keeps its
             // entry and still expects none in the log.
             s.input->erase("InputDirectories1");
         },
         InputSection("0", {}) + "ERROR : There are not any input directory\n",
         {}},
        // No directory is asked for: the one that exists would be logged otherwise.
        {"negative count",
         [](BatchSetup& s) { (*s.input)["PathsNumber"] = "-2"; },
         InputSection("-2", {}) + "ERROR : There are not any input directory\n",
         {}},
        {"count that is no number",
         [](BatchSetup& s) { (*s.input)["PathsNumber"] = "many"; },
         InputSection("many", {}) + "ERROR : There are not any input directory\n",
         {}},
        {"no InputOverwrite",
         [](BatchSetup& s) { s.input->erase("InputOverwrite"); },
         start + "ERROR : Impossible to get the overwriting value\n",
         {}},
        {"no output set",
         [](BatchSetup& s) { s.output.reset(); },
         start + Published(100) + "ERROR : Impossible to get output parameters\n",
         {100}},
        {"no OutputDirectory",
         [](BatchSetup& s) { s.output->erase("OutputDirectory"); },
         start + "ERROR : Impossible to get the output directory\n",
         {}},
        {"default without a knowledge path",
         [](BatchSetup& s) {
             (*s.output)["OutputDirectory"] = "default";
             // The host answers the question for knowledge paths with a failure and an empty list.
             // The job then ends with the same line as when OutputDirectory is absent.
             s.knowledgePaths = ZYLHost::KnowledgePathsAnswer{-1, {}};
         },
         start + "ERROR : Impossible to get the output directory\n",
         {}},
        {"no OutputFilename",
         [](BatchSetup& s) { s.output->erase("OutputFilename"); },
         start + "ERROR : Impossible to get the output file name\n",
         {}},
        {"empty OutputFilename",
         [](BatchSetup& s) { (*s.output)["OutputFilename"] = ""; },
         start + "ERROR : The output file name is empty\n",
         {}},
        {"missing output directory",
         [&missing](BatchSetup& s) { (*s.output)["OutputDirectory"] = missing; },
         start + Published(1) + OutputSection(missing, "idx") + noDirectory + Published(100),
         {1, 100}},
        // A drive root keeps its backslash; on Linux "Q:" is a relative directory that is absent.
        {"output directory a drive root",
         [](BatchSetup& s) { (*s.output)["OutputDirectory"] = "Q:/\\"; },
         start + Published(1) + OutputSection("Q:\\", "idx") + noDirectory + Published(100),
         {1, 100}},
        {"index exists, no overwrite",
         [this](BatchSetup&) {
             // The setup itself stays unchanged, so this case relies on BaseSetup not asking for
             // overwriting. The file remains in the temp directory that the cases share: a case
             // added after this one would find the index already there unless it removes it first.
             ZYLTest::WriteFile(m_temp.Path() / "out" / "idx.ZYLNxoIdx", "old\n");
         },
         start + Published(1) + output +
             "ERROR : The output file already exists and you have not decided to overwrite it\n" +
             Published(100),
         {1, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BatchSetup setup = BaseSetup();
        c.change(setup);

        const JobOutcome outcome = RunBatchMain(setup);

        EXPECT_EQ(outcome.sequence, c.sequence);
        EXPECT_EQ(outcome.states, c.states);
        EXPECT_EQ(outcome.answer, -1);
    }
}

// A run that reached the generator but did not get an index, and a run without a generator, are
// failed jobs like any other: the answer stays -1, never the run's own code.
TEST_F(BatchMainFailure, GenerationRunFailuresFoldIntoMinusOne) {
    // An existing directory without a generator in it, so that the search fails on the missing
    // program and not on a missing root.
    const std::string bareRoot = MakeDirectory("bare");
    struct Case {
        const char* name;
        const char* variable;
        std::string value;
    };
    // The last case replaces the install path by two entries, m_root with an "x" added and the
    // bare directory, so the search has to pass over both before it gives up.
    const std::vector<Case> cases = {
        {"generator exits with a failure", "ZYL_RECORD_EXIT", "3"},
        {"generator writes no index", "ZYL_RECORD_NO_INDEX", "1"},
        {"no generator under the install roots", "ZYLInstallPath", m_root + "x;" + bareRoot},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnvironment environment;
        environment.Set("ZYLInstallPath", m_root);
        environment.Set("ZYL_RECORD_FILE", ZYLTest::Utf8(m_recordFile));
        // Set after the defaults, because the last case changes ZYLInstallPath itself: in the
        // other order m_root would replace its value and the generator would be found.
        environment.Set(c.variable, c.value);
        // An index left by an earlier case would stop the run with "already exists" before it got
        // to the failure under test.
        fs::remove(m_temp.Path() / "out" / "idx.ZYLNxoIdx");

        const JobOutcome outcome = RunBatchMain(BaseSetup());

        // batchmainQST answers 10 for a failing generator and 8 for a missing one; batchmain turns
        // both into -1.
        EXPECT_EQ(outcome.answer, -1) << outcome.log;
        EXPECT_EQ(outcome.states, (std::vector<int>{1, 100}));
        EXPECT_EQ(outcome.log.find(kCreatedSuffix), std::string::npos);
        // Together with the check before it, this rules out a success line and a failure for the
        // wrong reason, which the answer -1 alone could not tell apart.
        EXPECT_EQ(outcome.log.find("already exists"), std::string::npos);
    }
}

}  // namespace
}  // namespace ZYLEntryTest
