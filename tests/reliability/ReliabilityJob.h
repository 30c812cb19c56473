// What the reliability tests share: a real tree with the real generator under an install root,
// jobs run through batchmain as the batch host runs them, and the helpers that look at what a job
// left on disk and in the log.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ZYLExpectedLog.h"
#include "ZYLTestEnvironment.h"
#include "ZYLTestJob.h"
#include "ZYLTestSupport.h"
#include "batch/ZYLBatchHostModel.h"

namespace ZYLReliability {

namespace fs = std::filesystem;

// What one batchmain call did, and running it once as the current batch.
using ZYLTest::JobOutcome;
using ZYLTest::RunBatchMain;

// The input and output parameters of a job with these directories, overwrite "1" or "0", and the
// output file name idx unless told otherwise.
ZYLHost::BatchSetup JobSetup(const std::vector<std::string>& inputs, bool overwrite,
                             const std::string& outputDirectory,
                             const std::string& outputFileName = "idx");

// The names in a directory, sorted.
std::vector<std::string> Names(const fs::path& directory);

// Creates an empty file, and its parent directories.
void Touch(const fs::path& file);

// The log of a job over one input directory that the environment declares, up to the first line
// of the generation run.
using ZYLTest::ExpectedLog::BeforeTheRun;

// The generation run's command lines for one input directory that needs no quotes.
inline std::string CommandLines(const std::string& generator, const std::string& outputPath,
                                const std::string& input) {
    return ZYLTest::ExpectedLog::CommandLines(generator, "\"" + outputPath + "\"", input);
}

using ZYLTest::ExpectedLog::kCommandFailed;

// Environment variables for one test, every variable the job and the generators read unset first.
using ZYLTest::TestEnvironment;

// An install root with the recording generator, one input directory, an output directory, and a
// job file that indexes the input into the output, overwriting; ZYLInstallPath names the root and
// the input.
struct RecordingJobTree {
    RecordingJobTree();

    ZYLTest::TempDir temp;
    TestEnvironment env;
    const fs::path root =
        ZYLTest::MakeInstallRoot(temp.Path() / "root", ZYLTest::RecordingGenerator());
    const fs::path input = temp.Path() / "input";
    const fs::path output = temp.Path() / "out";
    const fs::path jobFile = temp.Path() / "load.job";
};

// An install root holding the real generator, a small tree and an output directory; ZYLInstallPath
// names the root and every input directory a test uses, so that the environment is coherent with
// the job and the log holds no warning.
class RealGeneratorJob : public ::testing::Test {
  protected:
    RealGeneratorJob();

    // Declares more input directories to the environment.
    void Declare(const std::vector<std::string>& inputs);
    // The generator as the library finds it.
    std::string Generator() const;
    std::string Output() const { return ZYLTest::Utf8(m_output); }
    std::string OutputPath() const { return Output() + "\\idx"; }
    fs::path IndexFile() const { return m_output / "idx.ZYLNxoIdx"; }
    // Runs a successful job over input into the output directory and answers the index it wrote.
    std::string WriteIndex(const std::string& input);

    ZYLTest::TempDir m_temp;
    TestEnvironment m_env;
    fs::path m_root;
    fs::path m_output;
    std::string m_small;  // a tree of three files

  private:
    std::vector<std::string> m_declared;
};

}  // namespace ZYLReliability
