/*
 * Sets up what a batchmain test runs in: a temporary tree with an install root and an output
 * directory, and environment variables pointing into it. BaseSetup then describes a job on that
 * tree, which tests adjust before running it.
 */
#include "EntryTestJob.h"

#include "ZYLVmoGenerateIdxBatch.h"

namespace ZYLEntryTest {

std::string Joined(const std::string& directory, const std::string& name) {
    return directory + "\\" + name;
}

// The initialisers build paths under m_temp, so it must stay declared ahead of them.
EntryJobTest::EntryJobTest()
    : m_root(ZYLTest::Utf8(
          ZYLTest::MakeInstallRoot(m_temp.Path() / "root", ZYLTest::RecordingGenerator()))),
      m_output(MakeDirectory("out")),
      m_recordFile(m_temp.Path() / "arguments.bin") {
    m_env.Set("ZYLInstallPath", m_root);
    m_env.Set("ZYL_RECORD_FILE", ZYLTest::Utf8(m_recordFile));
}

std::string EntryJobTest::MakeDirectory(const std::string& name) const {
    fs::path directory = m_temp.Path() / name;
    fs::create_directories(directory);
    return ZYLTest::Utf8(directory);
}

std::vector<std::string> EntryJobTest::RecordedArguments() const {
    std::vector<std::string> arguments = ZYLTest::ReadRecordedArguments(m_recordFile);
    // An empty record is returned as it is, because erasing at the start of an empty vector is
    // undefined.
    if (!arguments.empty()) arguments.erase(arguments.begin());
    return arguments;
}

ZYLHost::BatchSetup EntryJobTest::BaseSetup() const {
    ZYLHost::BatchSetup setup;
    setup.input = ZYLHost::ParameterMap{
        {"PathsNumber", "1"}, {"InputDirectories1", m_root}, {"InputOverwrite", "0"}};
    setup.output = ZYLHost::ParameterMap{{"OutputDirectory", m_output}, {"OutputFilename", "idx"}};
    return setup;
}

}  // namespace ZYLEntryTest
