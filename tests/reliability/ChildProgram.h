// The batch host program of the build, started as a child process without any shell (see
// ZYLChildProcess.h).
#pragma once

#include <filesystem>

#include "ZYLChildProcess.h"

namespace ZYLReliability {

// The programs of the build, as CMake knows them.
std::filesystem::path BatchHostProgram();

using ZYLTest::RunProgram;
#if !defined(_WIN32)
using ZYLTest::StartProgram;
using ZYLTest::WaitForProgram;
#endif

}  // namespace ZYLReliability
