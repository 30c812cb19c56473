// What the entry-point tests share: a clean environment, an install root holding the recording
// generator, an output directory, a job that runs batchmain, and the log texts the job writes.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ZYLExpectedLog.h"
#include "ZYLTestEnvironment.h"
#include "ZYLTestJob.h"
#include "ZYLTestSupport.h"
#include "batch/ZYLBatchHostModel.h"

namespace ZYLEntryTest {

namespace fs = std::filesystem;

// Environment variables for one test, every variable the job and the generators read unset first.
using ZYLTest::TestEnvironment;

// What one batchmain call did, and running it once as the current batch.
using ZYLTest::JobOutcome;
using ZYLTest::Published;
using ZYLTest::RunBatchMain;

// The log's pieces as the job and the generation run write them.
using ZYLTest::ExpectedLog::GenerationSuccess;
using ZYLTest::ExpectedLog::InputSection;
using ZYLTest::ExpectedLog::kCommandHeader;
using ZYLTest::ExpectedLog::kCountHeader;
using ZYLTest::ExpectedLog::kCreatedSuffix;
using ZYLTest::ExpectedLog::kInputHeader;
using ZYLTest::ExpectedLog::kOutputHeader;
using ZYLTest::ExpectedLog::kSectionEnd;
using ZYLTest::ExpectedLog::OutputSection;
// What the library joins with a backslash.
std::string Joined(const std::string& directory, const std::string& name);

// A temporary tree with an install root (ZYLInstallPath names it), an output directory and a job
// whose only input directory is the install root, so that it is coherent with the environment.
class EntryJobTest : public ::testing::Test {
  protected:
    EntryJobTest();

    // The generator as the library finds it under the install root.
    std::string GeneratorPath() const { return Joined(m_root, "code\\bin\\ZYLVmoGenerateIdx"); }
    // A new directory under the temporary tree.
    std::string MakeDirectory(const std::string& name) const;
    // The arguments the recording generator received (after its program name).
    std::vector<std::string> RecordedArguments() const;

    ZYLHost::BatchSetup BaseSetup() const;

    ZYLTest::TempDir m_temp;
    TestEnvironment m_env;
    std::string m_root;
    std::string m_output;
    fs::path m_recordFile;
};

}  // namespace ZYLEntryTest
