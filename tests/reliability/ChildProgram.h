// Starting a program of the build as a child process without any shell (posix_spawn), with its
// standard output and standard error going to files.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace ZYLReliability {

// The programs of the build, as CMake knows them.
std::filesystem::path BatchHostProgram();

// Starts program with the arguments after its name; its standard input is empty and its standard
// output and error go to outputFile (created or truncated). Answers the process id, or -1.
pid_t StartProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                   const std::filesystem::path& outputFile);

// Waits for the child and answers its exit status, or -1 when it did not exit by itself.
int WaitForProgram(pid_t pid);

}  // namespace ZYLReliability
