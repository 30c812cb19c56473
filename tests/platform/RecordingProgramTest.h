// What the process tests share: a program started and waited for, with what the start answered,
// and the recording generator set up to note the arguments it receives, writing no index.
#pragma once

#include <cerrno>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ZYLTestSupport.h"
#include "platform/ZYLFoundation.h"

namespace ZYLPlatformTest {

struct Started {
    int answer = -99;
    int exitStatus = -99;
    int signal = -99;
    int error = 0;  // errno after the call
};

// Starts program with argv, to which the end marker is added, and waits for it.
inline Started Start(const std::string& program, std::vector<const char*> argv) {
    argv.push_back(nullptr);
    Started started;
    errno = 0;
    started.answer =
        ZYLStartProcess(program.c_str(), argv.data(), 1, &started.exitStatus, &started.signal);
    started.error = errno;
    return started;
}

class RecordingProgramTest : public ::testing::Test {
  protected:
    ZYLTest::TempDir m_dir;
    std::filesystem::path m_record = m_dir.Path() / "record";
    ZYLTest::ScopedEnv m_recordFile{"ZYL_RECORD_FILE", ZYLTest::Utf8(m_record)};
    ZYLTest::ScopedEnv m_noIndex{"ZYL_RECORD_NO_INDEX", std::string("1")};
    ZYLTest::ScopedEnv m_exit{"ZYL_RECORD_EXIT", std::nullopt};
    std::string m_generator = ZYLTest::Utf8(ZYLTest::RecordingGenerator());

    std::vector<std::string> Recorded() const { return ZYLTest::ReadRecordedArguments(m_record); }
};

}  // namespace ZYLPlatformTest
