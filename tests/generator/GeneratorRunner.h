// Runs the real index generator as a child process, without a shell, and collects what it says
// on its error output.
#pragma once

#include <string>
#include <vector>

namespace ZYLGeneratorTest {

struct GeneratorRun {
    int status = -1;          // the exit status; on POSIX -N when signal N ended it
    std::string errorOutput;  // everything it wrote to stderr
};

// args: the arguments after the program's name, UTF-8. The child inherits the environment.
GeneratorRun RunGenerator(const std::vector<std::string>& args);

}  // namespace ZYLGeneratorTest
