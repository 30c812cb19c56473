// A batch job set up for each test, with the log captured from the start.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "ZYLVmoGenerateIdxBatch.h"
#include "batch/ZYLBatchHostModel.h"

class GenerationTest : public ::testing::Test {
  protected:
    void SetUp() override { ZYLHost::ClearCaptured(); }
    static std::string Log() { return ZYLHost::CapturedLog(); }

  private:
    ZYLHost::ScopedJob m_job{ZYLHost::BatchSetup{}};
};

inline ZYLUnicodeString Text(const std::string& text) {
    return text.c_str();
}

// The generator candidate under one install root given as a POSIX or Windows directory.
inline std::string CandidateUnder(const std::string& root) {
    return root + "\\code\\bin\\ZYLVmoGenerateIdx";
}

// Removing the write bits protects a directory on POSIX. On Windows the read-only attribute of a
// directory does not stop files being added to it, so there it leaves the directory writable.
#if defined(_WIN32)
constexpr bool kReadOnlyProtectsDirectories = false;
#else
constexpr bool kReadOnlyProtectsDirectories = true;
#endif
