// Runs the real index generator as a child process, without a shell, and collects what it says
// on its error output.
#pragma once

#include <string>
#include <vector>

#include "ZYLChildProcess.h"
#include "ZYLTestSupport.h"

namespace ZYLGeneratorTest {

// status: the exit status, on POSIX -N when signal N ended it; errorOutput: all it wrote to stderr.
using GeneratorRun = ZYLTest::ErrorOutputRun;

// args: the arguments after the program's name, UTF-8. The child inherits the environment.
inline GeneratorRun RunGenerator(const std::vector<std::string>& args) {
    return ZYLTest::RunCapturingErrorOutput(ZYLTest::RealGenerator(), args);
}

}  // namespace ZYLGeneratorTest
