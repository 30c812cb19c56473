// batchmainQST: four command-line style arguments, the environment's own directories as inputs,
// and the generation run's code as the answer.
#include <string>
#include <vector>

#include "EntryTestJob.h"
#include "ZYLVmoGenerateIdxBatch.h"

namespace ZYLEntryTest {
namespace {

// What one batchmainQST call did. It needs no batch; the job only catches the log.
struct QSTOutcome {
    int answer = 0;
    std::string log;
    std::vector<int> states;
};

// The arguments are taken by value because argv needs writable text: its pointers lead into these
// strings, which live until the function returns. The log and the states are read while the job is
// still in scope.
QSTOutcome RunQST(std::vector<std::string> arguments) {
    ZYLHost::ScopedJob job(ZYLHost::BatchSetup{});
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    // Ends the array as main's argv does. It is not part of the count, which comes from arguments,
    // and it gives argv an element even when there are no arguments.
    argv.push_back(nullptr);
    QSTOutcome outcome;
    outcome.answer = batchmainQST(static_cast<int>(arguments.size()), argv.data());
    outcome.log = ZYLHost::CapturedLog();
    outcome.states = ZYLHost::CapturedStates();
    return outcome;
}

class BatchMainQST : public EntryJobTest {
  protected:
    // The four arguments that the call accepts: program name, overwrite text, output directory and
    // file name.
    std::vector<std::string> Arguments(const std::string& overwrite) const {
        return {"ZYLVmoGenerateIdxBatch", overwrite, m_output, "idx"};
    }
    fs::path Index() const { return m_temp.Path() / "out" / "idx.ZYLNxoIdx"; }
};

TEST_F(BatchMainQST, AnotherArgumentCountAnswersOneAndDoesNothing) {
    for (size_t count : {0u, 1u, 3u, 5u}) {
        SCOPED_TRACE(count);
        std::vector<std::string> arguments = {"prog", "1", m_output, "idx", "extra"};
        // Cuts the five texts down to the count under test; 4 is left out because it is the valid
        // one.
        arguments.resize(count);
        const QSTOutcome outcome = RunQST(arguments);
        EXPECT_EQ(outcome.answer, 1);
        EXPECT_EQ(outcome.log, "");
        EXPECT_FALSE(fs::exists(Index()));
    }
}

TEST_F(BatchMainQST, MissingArgumentTextsAnswerOne) {
    std::string overwrite = "1";
    std::string output = m_output;
    std::string name = "idx";
    // The count of 4 is right in these calls, so only the null texts can cause the answer 1.
    // RunQST cannot pass a null argument, which is why the arrays and the job are set up by hand.
    char* withoutDirectory[] = {nullptr, overwrite.data(), nullptr, name.data(), nullptr};
    char* withoutOverwrite[] = {nullptr, nullptr, output.data(), name.data(), nullptr};
    ZYLHost::ScopedJob job(ZYLHost::BatchSetup{});
    EXPECT_EQ(batchmainQST(4, nullptr), 1);
    EXPECT_EQ(batchmainQST(4, withoutDirectory), 1);
    EXPECT_EQ(batchmainQST(4, withoutOverwrite), 1);
    EXPECT_EQ(ZYLHost::CapturedLog(), "");
}

TEST_F(BatchMainQST, AnEnvironmentWithoutInstallRootsAnswersTwo) {
    const std::string knowledge = MakeDirectory("kn");
    struct Case {
        const char* name;
        std::optional<std::string> installPath;
        std::optional<std::string> knowledgePath;
    };
    // Knowledge paths do not stand in for install roots, and a lone separator declares no root.
    // batchmain only logs warnings for such an environment and goes on; here the call ends with 2
    // before anything is logged.
    const std::vector<Case> cases = {
        {"nothing declared", std::nullopt, std::nullopt},
        {"only knowledge paths", std::nullopt, knowledge + "\\resources\\knowledge"},
        {"install path of separators only", std::string(";"), knowledge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_env.Set("ZYLInstallPath", c.installPath);
        m_env.Set("ZYLKnowledgePath", c.knowledgePath);
        const QSTOutcome outcome = RunQST(Arguments("1"));
        EXPECT_EQ(outcome.answer, 2);
        EXPECT_EQ(outcome.log, "");
    }
}

TEST_F(BatchMainQST, RunsTheGeneratorOverTheEnvironmentsDirectories) {
    const std::string secondRoot = MakeDirectory("root2");
    m_env.Set("ZYLInstallPath", m_root + ";" + secondRoot);

    // "0" is enough for success, because no index exists yet in this test.
    const QSTOutcome outcome = RunQST(Arguments("0"));

    const std::string outputPath = Joined(m_output, "idx");
    EXPECT_EQ(outcome.answer, 0);
    // The whole log is the generation run's own: batchmainQST writes no input or output section
    // before it, and it publishes no state.
    EXPECT_EQ(outcome.log, GenerationSuccess(GeneratorPath(), outputPath, {m_root, secondRoot}));
    EXPECT_TRUE(outcome.states.empty());
    EXPECT_EQ(RecordedArguments(), (std::vector<std::string>{outputPath, m_root, secondRoot}));
    EXPECT_EQ(ZYLTest::ReadFile(Index()), "recorded\n");
}

// The run's failure codes come back unchanged, "the generator failed" included.
TEST_F(BatchMainQST, AnswersTheGenerationRunsCodeUnchanged) {
    const std::string bareRoot = MakeDirectory("bare");
    struct Case {
        const char* name;
        const char* variable;
        std::string value;
        bool indexExists;
        int answer;
        std::string logLine;
    };
    // 6, 8 and 10 are the run's codes. The generator's exit status 3 is not passed on but reported
    // as 10. The first case sets the recorder's exit to 0, so that only the existing index can
    // cause its failure.
    const std::vector<Case> cases = {
        {"index exists, no overwrite", "ZYL_RECORD_EXIT", "0", true, 6,
         "ERROR : The output file already exists and you have not decided to overwrite it\n"},
        {"no generator", "ZYLInstallPath", bareRoot, false, 8,
         "ERROR : Impossible to find the command to execute\n"},
        {"generator fails", "ZYL_RECORD_EXIT", "3", false, 10, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnvironment environment;
        environment.Set("ZYLInstallPath", m_root);
        // Comes after the default root, since the case without a generator has to replace that
        // root with the bare one.
        environment.Set(c.variable, c.value);
        if (c.indexExists) ZYLTest::WriteFile(Index(), "old\n");

        const QSTOutcome outcome = RunQST(Arguments("0"));

        EXPECT_EQ(outcome.answer, c.answer);
        EXPECT_NE(outcome.log.find(c.logLine), std::string::npos) << outcome.log;
        EXPECT_EQ(outcome.log.find(kCreatedSuffix), std::string::npos);
        // The next case expects a failure further on; with this index still in place it would
        // answer 6 instead.
        fs::remove(Index());
    }
}

TEST_F(BatchMainQST, OverwriteIsTheFirstArgumentReadAsTheNumberOne) {
    struct Case {
        const char* text;
        bool overwrite;
    };
    // The text is read as a leading number: " 1" and "+1" give 1, and "1x" stops at the x. "2",
    // "11" and "-1" are numbers too, but only the value 1 asks for overwriting.
    const std::vector<Case> cases = {
        {"1", true},
        {"01", true},
        {"+1", true},
        {"1x", true},
        {" 1", true},
        {"0", false},
        {"2", false},
        {"yes", false},
        {"", false},
        {"-1", false},
        {"11", false},
        // Too large for an int: no number, so no overwrite (not a wrap round to 1).
        {"4294967297", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        // Restores the old content for each text, because a case that overwrites leaves "recorded"
        // behind.
        ZYLTest::WriteFile(Index(), "old\n");

        const QSTOutcome outcome = RunQST(Arguments(c.text));

        // The code 6 shows that the run refused because of the existing index, and the file
        // content below confirms that it was left alone.
        EXPECT_EQ(outcome.answer, c.overwrite ? 0 : 6) << outcome.log;
        EXPECT_EQ(ZYLTest::ReadFile(Index()), c.overwrite ? "recorded\n" : "old\n");
    }
}

// No trimming: the run gets the directory with its separator and doubles it in the output path.
TEST_F(BatchMainQST, TheOutputDirectoryIsPassedOnUnchanged) {
    const QSTOutcome outcome = RunQST({"prog", "0", m_output + "\\", "idx"});

    EXPECT_EQ(outcome.answer, 0) << outcome.log;
    // The literal stands for two backslashes before idx: one came with the directory, the other is
    // put between directory and name.
    EXPECT_NE(outcome.log.find(" \"" + m_output + "\\\\idx\" "), std::string::npos) << outcome.log;
    // A doubled separator still names the same directory, so the index is found at its usual
    // place.
    EXPECT_TRUE(fs::exists(Index()));
}

}  // namespace
}  // namespace ZYLEntryTest
