/*
 * Builds the parameters, directory trees and environment for batch jobs under test. Each fixture
 * lays out its tree in a temporary directory, then sets ZYLInstallPath to the install root
 * followed by the inputs, joined by semicolons. WriteIndex runs a job on that setup and reads back
 * the index; inputs outside the small tree go through Declare first.
 */
#include "ReliabilityJob.h"

#include <algorithm>
#include <fstream>

#include "ZYLVmoGenerateIdxBatch.h"

namespace ZYLReliability {

ZYLHost::BatchSetup JobSetup(const std::vector<std::string>& inputs, bool overwrite,
                             const std::string& outputDirectory,
                             const std::string& outputFileName) {
    ZYLHost::BatchSetup setup;
    setup.input = ZYLHost::ParameterMap{{"PathsNumber", std::to_string(inputs.size())},
                                        {"InputOverwrite", overwrite ? "1" : "0"}};
    // Keys count from 1: inputs {x, y} give PathsNumber 2, InputDirectories1 = x and
    // InputDirectories2 = y.
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        (*setup.input)["InputDirectories" + std::to_string(i + 1)] = inputs[i];
    }
    setup.output = ZYLHost::ParameterMap{{"OutputDirectory", outputDirectory},
                                         {"OutputFilename", outputFileName}};
    return setup;
}

std::vector<std::string> Names(const fs::path& directory) {
    std::vector<std::string> names;
    std::error_code error;
    // Given the error code, a directory that cannot be opened yields an empty list, not an
    // exception.
    for (const fs::directory_entry& entry : fs::directory_iterator(directory, error)) {
        names.push_back(ZYLTest::Utf8(entry.path().filename()));
    }
    // Directory iteration has no specified order.
    std::sort(names.begin(), names.end());
    return names;
}

void Touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    // Opening truncates, so an existing file ends up empty too.
    std::ofstream out(file, std::ios::binary);
}

RecordingJobTree::RecordingJobTree() {
    fs::create_directories(input);
    fs::create_directories(output);
    env.Set("ZYLInstallPath", ZYLTest::Utf8(root) + ";" + ZYLTest::Utf8(input));
    ZYLTest::WriteFile(
        jobFile, "[input]\nPathsNumber = 1\nInputDirectories1 = " + ZYLTest::Utf8(input) +
                     "\nInputOverwrite = 1\n[output]\nOutputDirectory = " + ZYLTest::Utf8(output) +
                     "\nOutputFilename = idx\n");
}

RealGeneratorJob::RealGeneratorJob()
    : m_root(ZYLTest::MakeInstallRoot(m_temp.Path() / "root", ZYLTest::RealGenerator())),
      m_output(m_temp.Path() / "out"),
      m_small(ZYLTest::Utf8(m_temp.Path() / "small")) {
    fs::create_directories(m_output);
    for (const char* name : {"a", "b", "sub/c"}) Touch(ZYLTest::FromUtf8(m_small) / name);
    Declare({m_small});
}

void RealGeneratorJob::Declare(const std::vector<std::string>& inputs) {
    m_declared.insert(m_declared.end(), inputs.begin(), inputs.end());
    // Rebuilt from everything declared so far, so earlier inputs stay: after the constructor,
    // Declare({x}) gives root;small;x.
    std::string installPath = ZYLTest::Utf8(m_root);
    for (const std::string& input : m_declared) installPath += ";" + input;
    m_env.Set("ZYLInstallPath", installPath);
}

std::string RealGeneratorJob::Generator() const {
    return ZYLTest::Utf8(m_root) + "\\code\\bin\\ZYLVmoGenerateIdx";
}

std::string RealGeneratorJob::WriteIndex(const std::string& input) {
    const JobOutcome outcome = RunBatchMain(JobSetup({input}, true, Output()));
    // ASSERT_EQ needs a void function; with EXPECT_EQ the read below still runs after a failed
    // job.
    EXPECT_EQ(outcome.answer, 0) << outcome.log;
    return ZYLTest::ReadFile(IndexFile());
}

}  // namespace ZYLReliability
