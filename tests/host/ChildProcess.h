// Runs a program of the build as a child process, with standard input empty and standard output
// and standard error captured, and waits for it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace ZYLHostTest {

struct ProgramRun {
    int exitStatus = -1;  // -1 when the program could not be started or did not exit
    std::string out;
    std::string err;
};

// arguments: after the program's name. The child inherits this process's environment.
ProgramRun RunProgram(const std::filesystem::path& program,
                      const std::vector<std::string>& arguments);

// A program path as CMake knows it, made runnable here (under Wine the Unix root is drive Z:).
std::filesystem::path RunnableBuildPath(const std::string& buildPath);

}  // namespace ZYLHostTest
