// The batch host program of the build, started as a child process without any shell (see
// ZYLChildProcess.h), with its standard output and standard error going to one file.
#pragma once

#include <filesystem>

#include "ZYLChildProcess.h"

namespace ZYLReliability {

// The programs of the build, as CMake knows them.
std::filesystem::path BatchHostProgram();

using ZYLTest::StartProgram;
using ZYLTest::WaitForProgram;

}  // namespace ZYLReliability
