// batchmain through whole jobs: the log row by row, the publications, what the generator gets.
#include <string>
#include <string_view>
#include <vector>

#include "EntryTestJob.h"
#include "ZYLVmoGenerateIdxBatch.h"

namespace ZYLEntryTest {
namespace {

using ZYLHost::BatchSetup;

class BatchMainJob : public EntryJobTest {};

// Both inputs and the output directory are given with trailing separators, and the expected texts
// hold them without. Both inputs are also declared as install roots, so no warning stands between
// the input section and its end mark.
TEST_F(BatchMainJob, WholeJobLogsEveryStepAndPublishesOneThenHundred) {
    const std::string secondRoot = MakeDirectory("root2");
    m_env.Set("ZYLInstallPath", m_root + ";" + secondRoot);
    BatchSetup setup = BaseSetup();
    (*setup.input)["PathsNumber"] = "2";
    (*setup.input)["InputDirectories1"] = m_root + "\\";
    (*setup.input)["InputDirectories2"] = secondRoot + "/\\";
    (*setup.output)["OutputDirectory"] = m_output + "\\";

    const JobOutcome outcome = RunBatchMain(setup);

    // The path without the index's extension: the generator gets out\idx, and the file checked at
    // the end is idx.ZYLNxoIdx.
    const std::string outputPath = Joined(m_output, "idx");
    const std::string inputLines = InputSection("2", {m_root, secondRoot}) + kSectionEnd;
    const std::string outputLines =
        OutputSection(m_output, "idx") +
        GenerationSuccess(GeneratorPath(), outputPath, {m_root, secondRoot});
    EXPECT_EQ(outcome.log, inputLines + outputLines);
    EXPECT_EQ(outcome.answer, 0);
    EXPECT_EQ(outcome.states, (std::vector<int>{1, 100}));
    // 1 before the output directory is logged, 100 once the run has written its last line.
    EXPECT_EQ(outcome.sequence, inputLines + Published(1) + outputLines + Published(100));
    // The output path comes first, then the input directories in the order of their numbers,
    // trimmed as in the log.
    EXPECT_EQ(RecordedArguments(), (std::vector<std::string>{outputPath, m_root, secondRoot}));
    // The recording generator writes this text, so it shows that the index came from this run.
    EXPECT_EQ(ZYLTest::ReadFile(m_temp.Path() / "out" / "idx.ZYLNxoIdx"), "recorded\n");
}

// The comparison with the environment only warns; the log lists what the environment declares.
TEST_F(BatchMainJob, EnvironmentComparisonWarnsAndListsButNeverStopsTheJob) {
    const std::string secondRoot = MakeDirectory("root2");
    const std::string elsewhere = MakeDirectory("elsewhere");
    const std::string noInstallPaths = "WARNING : Impossible to get install paths\n";
    const std::string incoherent =
        "WARNING : The environment does not seem to be coherent with input directories\n";
    const std::string heading = "The paths of your environment are : \n";
    // An empty optional leaves ZYLInstallPath unset, which differs from a value that holds
    // separators only.
    struct Case {
        const char* name;
        std::optional<std::string> installPath;
        std::string input;
        std::string comparisonLines;
        int answer;
    };
    // Unset gives the two warnings and no list; ";;" gives the same warnings and then the heading
    // with no directory under it. An input found among the roots gives no line at all, even when
    // it is not the first root.
    const std::vector<Case> cases = {
        {"two directories, input elsewhere", m_root + ";" + secondRoot, elsewhere,
         incoherent + heading + m_root + "\n" + secondRoot + "\n", 0},
        {"input among them", elsewhere + ";" + m_root, m_root, "", 0},
        // Without install roots the generator cannot be found either.
        {"no environment", std::nullopt, elsewhere, noInstallPaths + incoherent, -1},
        {"install path of separators only", std::string(";;"), elsewhere,
         noInstallPaths + incoherent + heading, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_env.Set("ZYLInstallPath", c.installPath);
        // The first two cases succeed and leave an index behind, which would make the next run
        // fail for a reason that has nothing to do with the environment.
        fs::remove(m_temp.Path() / "out" / "idx.ZYLNxoIdx");
        BatchSetup setup = BaseSetup();
        (*setup.input)["InputDirectories1"] = c.input;

        const JobOutcome outcome = RunBatchMain(setup);

        // Only the start of the log is compared, because what follows depends on whether a
        // generator was found.
        EXPECT_EQ(outcome.log.rfind(InputSection("1", {c.input}) + c.comparisonLines + kSectionEnd +
                                        OutputSection(m_output, "idx"),
                                    0),
                  0u)
            << outcome.log;
        // The -1 cases fail in the generation run, which has no generator. The first case logs the
        // incoherence warning too and still answers 0.
        EXPECT_EQ(outcome.answer, c.answer);
        EXPECT_EQ(outcome.states, (std::vector<int>{1, 100}));
    }
}

// Records each piece that reaches the batch log, for the scope.
class LogPieces {
  public:
    // The sink holds this object's address, so the object must stay where it is while the sink is
    // set: hence no copies, and a destructor that puts an empty sink in its place. Each view is
    // copied into a string, since the text need not live beyond the call.
    LogPieces() {
        ZYLHost::SetLogSink([this](std::string_view text) { pieces.emplace_back(text); });
    }
    ~LogPieces() { ZYLHost::SetLogSink({}); }
    LogPieces(const LogPieces&) = delete;
    LogPieces& operator=(const LogPieces&) = delete;

    std::vector<std::string> pieces;
};

// A host that shows the log as it arrives gets one piece for each row: an environment directory
// comes with its line break, an input directory without. Percent signs in values stay as they are.
TEST_F(BatchMainJob, WritesEachRowOfTheLogInOneCall) {
    // The doubled percent sign shows any use as a format: printf would turn "else%%where" into
    // "else%where".
    const std::string elsewhere = MakeDirectory("else%%where");
    // Declared in the environment but never created: the list shows what the variable holds,
    // whether the directory exists or not.
    const std::string declaredOnly = Joined(m_temp.Str(), "declared%%only");
    m_env.Set("ZYLInstallPath", m_root + ";" + declaredOnly);
    BatchSetup setup = BaseSetup();
    (*setup.input)["InputDirectories1"] = elsewhere;

    LogPieces log;
    const JobOutcome outcome = RunBatchMain(setup);

    const std::string outputPath = Joined(m_output, "idx");
    const std::vector<std::string> rows = {
        kCountHeader,
        "1",
        "\n\n",
        kInputHeader,
        elsewhere,
        "\n",
        "WARNING : The environment does not seem to be coherent with input directories\n",
        "The paths of your environment are : \n",
        m_root + "\n",
        declaredOnly + "\n",
        kSectionEnd,
        kOutputHeader,
        m_output,
        "\\",
        "idx",
        ".ZYLNxoIdx\n",
        kCommandHeader,
        GeneratorPath(),
        " ",
        "\"" + outputPath + "\"",
        " ",
        elsewhere,
        "\n",
        "\n",
        outputPath,
        kCreatedSuffix,
    };
    // Comparing the pieces checks where each call begins and ends; the joined text would be equal
    // for any other division.
    EXPECT_EQ(log.pieces, rows);
    EXPECT_EQ(outcome.answer, 0);
    EXPECT_EQ(outcome.states, (std::vector<int>{1, 100}));
}

TEST_F(BatchMainJob, InputDirectoriesLoseTrailingSeparatorsOnly) {
    BatchSetup setup = BaseSetup();
    // Each pair is the text received and the text expected in the log. "X:\\/" loses its three
    // separators and gets one backslash back, because a single letter and a colon are left. "1:\"
    // and "XY:\" are no drive roots and end at the colon, and "X:" gains nothing, as it had no
    // separator. Separators inside a path, a final dot and a final blank stay.
    const std::vector<std::pair<std::string, std::string>> received = {
        {"X:\\Data\\/\\", "X:\\Data"},
        // A drive root keeps one backslash: "X:" alone names the drive's current directory.
        {"X:\\", "X:\\"},
        {"x:/", "x:\\"},
        {"X:\\\\/", "X:\\"},
        {"X:", "X:"},
        {"1:\\", "1:"},
        {"XY:\\", "XY:"},
        {"\\/\\", ""},
        {"X:\\a/b", "X:\\a/b"},
        {"X:\\dir. ", "X:\\dir. "},
        {m_root + "/", m_root},
    };
    std::vector<std::string> logged;
    for (size_t i = 0; i < received.size(); ++i) {
        (*setup.input)["InputDirectories" + std::to_string(i + 1)] = received[i].first;
        logged.push_back(received[i].second);
    }
    // The count is logged as received, not as converted.
    const std::string countText = "0" + std::to_string(received.size());
    (*setup.input)["PathsNumber"] = countText;

    const JobOutcome outcome = RunBatchMain(setup);

    // Eleven pairs give the count text "011". It has to be read as decimal: as octal it would be
    // 9, and the last two directories would be absent. Only the input section is compared, since
    // most of these paths exist nowhere.
    EXPECT_EQ(outcome.log.rfind(InputSection(countText, logged), 0), 0u) << outcome.log;
}

TEST_F(BatchMainJob, OnlyTheTextOneAsksForOverwriting) {
    const fs::path index = m_temp.Path() / "out" / "idx.ZYLNxoIdx";
    const std::string exists =
        "ERROR : The output file already exists and you have not decided to overwrite it\n";
    // batchmain compares the text itself, so "01" and " 1" do not ask for overwriting here,
    // although batchmainQST accepts both as the number one.
    for (const char* text : {"1", "0", "true", "yes", "01", "", " 1", "1 "}) {
        SCOPED_TRACE(std::string("InputOverwrite '") + text + "'");
        // Written anew for each text, because the round with "1" replaces the content that the
        // others must find untouched.
        ZYLTest::WriteFile(index, "old\n");
        BatchSetup setup = BaseSetup();
        (*setup.input)["InputOverwrite"] = text;

        const JobOutcome outcome = RunBatchMain(setup);

        const bool overwrite = std::string(text) == "1";
        EXPECT_EQ(outcome.answer, overwrite ? 0 : -1);
        EXPECT_EQ(ZYLTest::ReadFile(index), overwrite ? "recorded\n" : "old\n");
        EXPECT_EQ(outcome.log.find(exists) != std::string::npos, !overwrite) << outcome.log;
        // The existing index is noticed within the generation run, after publication 1, so a
        // refusal publishes the same two states as a success.
        EXPECT_EQ(outcome.states, (std::vector<int>{1, 100}));
    }
}

TEST_F(BatchMainJob, OutputFileNameIsPassedOnUntrimmed) {
    BatchSetup setup = BaseSetup();
    (*setup.output)["OutputFilename"] = "idx\\";

    const JobOutcome outcome = RunBatchMain(setup);

    // The directory part of out\idx\ is out\idx, which does not exist.
    EXPECT_NE(outcome.log.find(OutputSection(m_output, "idx\\") +
                               "ERROR : The output directory does not exist\n"),
              std::string::npos)
        << outcome.log;
    // Trimmed like a directory, the name would have become idx and the job would have succeeded.
    EXPECT_EQ(outcome.answer, -1);
}

// Percent signs in values reach the log as they stand: no value is ever used as a format.
TEST_F(BatchMainJob, ValuesWithFormatDirectivesAreLoggedVerbatim) {
    // Created under this odd name so that the job can run to its end and answer 0. As a format, %s
    // and %n would make the logging read and write through arguments that were never passed.
    const std::string percentDirectory = MakeDirectory("out%s%n%d");
    BatchSetup setup = BaseSetup();
    (*setup.input)["PathsNumber"] = "1%s%n";
    (*setup.input)["InputDirectories1"] = "%s%n%x";
    (*setup.output)["OutputDirectory"] = percentDirectory;
    (*setup.output)["OutputFilename"] = "idx%n%s";

    const JobOutcome outcome = RunBatchMain(setup);

    // The count "1%s%n" is read as 1, since the number ends at the first character that is no
    // digit, and it is logged in full.
    EXPECT_EQ(outcome.log.rfind(InputSection("1%s%n", {"%s%n%x"}), 0), 0u) << outcome.log;
    EXPECT_NE(outcome.log.find(OutputSection(percentDirectory, "idx%n%s")), std::string::npos)
        << outcome.log;
    EXPECT_EQ(outcome.answer, 0);
}

}  // namespace
}  // namespace ZYLEntryTest
