// The host predicts which index file a job writes (to refuse two jobs that would write one) by
// rules of its own. Each case runs the real job with the recording generator and holds the
// prediction to what the job logs as its output file and to the path the generator received.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ZYLTestEnvironment.h"
#include "ZYLTestJob.h"
#include "ZYLTestSupport.h"
#include "runner/IndexPath.h"

namespace {

namespace fs = std::filesystem;

#if defined(_WIN32)
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

constexpr char kOutputHeader[] = "Output file : \n";

// The output file the job named in its log, if it named one.
std::optional<std::string> LoggedIndexPath(const std::string& log) {
    const std::size_t header = log.find(kOutputHeader);
    if (header == std::string::npos) return std::nullopt;
    const std::size_t start = header + sizeof(kOutputHeader) - 1;
    return log.substr(start, log.find('\n', start) - start);
}

struct Case {
    const char* what;
    // "<temp>" in the texts below stands for the test's temporary directory.
    std::optional<std::string> outputDirectory;
    std::optional<std::string> outputFileName;
    std::optional<std::string> knowledgePath;
    std::optional<std::string> scratchOut;  // TRV_QST_OUT
    std::optional<std::string> scratchTmp;  // TRV_QST_TMP
    // Whether the job gets as far as starting the generator on this system.
    bool generatorRuns;
};

std::optional<std::string> Expanded(const std::optional<std::string>& text,
                                    const std::string& temp) {
    if (!text) return std::nullopt;
    std::string expanded = *text;
    const std::string marker = "<temp>";
    for (std::size_t at = expanded.find(marker); at != std::string::npos;
         at = expanded.find(marker, at + temp.size())) {
        expanded.replace(at, marker.size(), temp);
    }
    return expanded;
}

const std::nullopt_t none = std::nullopt;

// Directories under <temp>: out, kn, scratch, rel, and (POSIX) "K:", which the relative path
// "K:\" names there.
const Case kCases[] = {
    {"a plain directory", "<temp>/out", "idx", none, none, none, true},
    {"trailing separators", "<temp>/out\\/\\", "idx", none, none, none, true},
    {"a separator ending the file name", "<temp>/out", "idx/", none, none, none, false},
    {"default: the first knowledge path", "default", "idx", ";<temp>/kn\\;<temp>/out", none, none,
     true},
    {"default without a knowledge path", "default", "idx", none, none, none, false},
    {"default\\ is a directory's name", "default\\", "idx", "<temp>/kn", none, none, false},
    {"scratch mode with both variables", "<temp>/out", "idx", none, "1", "<temp>/scratch\\", true},
    {"scratch mode over default", "default", "idx", "<temp>/kn", "", "<temp>/scratch", true},
    {"scratch mode over a failing default", "default", "idx", none, "1", "<temp>/scratch", false},
    {"scratch mode with an empty directory", "<temp>/out", "idx", none, "1", "", false},
    {"TRV_QST_OUT alone", "<temp>/out", "idx", none, "1", none, true},
    {"TRV_QST_TMP alone", "<temp>/out", "idx", none, none, "<temp>/scratch", true},
    {"a drive root", "K:\\", "idx", none, none, none, !kWindows},
    {"a drive root with a slash", "K:/", "idx", none, none, none, !kWindows},
    {"a drive root with several separators", "K:\\/\\", "idx", none, none, none, !kWindows},
    {"the root", "/", "idx", none, none, none, false},
    {"a relative directory", "rel", "idx", none, none, none, true},
    {"a relative directory with a separator", "rel\\", "idx", none, none, none, true},
    {"an empty file name", "<temp>/out", "", none, none, none, false},
    {"no file name", "<temp>/out", none, none, none, none, false},
    {"no output directory", none, "idx", none, none, none, false},
};

TEST(IndexPathOfTheJob, IsWhatTheJobLogsAndTheGeneratorReceives) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        ZYLTest::TempDir temp;
        const std::string root = ZYLTest::Utf8(temp.Path());
        for (const char* directory : {"out", "kn", "scratch", "rel"}) {
            fs::create_directories(temp.Path() / directory);
        }
        if (!kWindows) fs::create_directories(temp.Path() / "K:");
        const ZYLTest::ScopedWorkingDirectory inTemp(temp.Path());
        const fs::path installRoot =
            ZYLTest::MakeInstallRoot(temp.Path() / "root", ZYLTest::RecordingGenerator());
        const fs::path recordFile = temp.Path() / "arguments.bin";

        ZYLTest::TestEnvironment env;
        env.Set("ZYLInstallPath", ZYLTest::Utf8(installRoot));
        env.Set("ZYL_RECORD_FILE", ZYLTest::Utf8(recordFile));
        env.Set("ZYLKnowledgePath", Expanded(c.knowledgePath, root));
        env.Set("TRV_QST_OUT", c.scratchOut);
        env.Set("TRV_QST_TMP", Expanded(c.scratchTmp, root));

        ZYLHost::BatchSetup setup;
        setup.input = ZYLHost::ParameterMap{{"PathsNumber", "1"},
                                            {"InputDirectories1", ZYLTest::Utf8(installRoot)},
                                            {"InputOverwrite", "0"}};
        setup.output = ZYLHost::ParameterMap{};
        if (c.outputDirectory) {
            (*setup.output)["OutputDirectory"] = *Expanded(c.outputDirectory, root);
        }
        if (c.outputFileName) (*setup.output)["OutputFilename"] = *c.outputFileName;

        const std::optional<std::string> predicted = ZYLBatch::JobIndexPath(setup);
        const ZYLTest::JobOutcome outcome = ZYLTest::RunBatchMain(setup);

        EXPECT_EQ(predicted, LoggedIndexPath(outcome.log)) << outcome.log;
        EXPECT_EQ(fs::exists(recordFile), c.generatorRuns) << outcome.log;
        if (!fs::exists(recordFile)) continue;
        const std::vector<std::string> received = ZYLTest::ReadRecordedArguments(recordFile);
        ASSERT_GE(received.size(), 2u);
        EXPECT_EQ(predicted, received[1] + ".ZYLNxoIdx");
        EXPECT_EQ(outcome.answer, 0) << outcome.log;
    }
}

}  // namespace
