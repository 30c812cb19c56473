// Running a program of the build as a child process, without any shell, and capturing what it
// writes. The child inherits this process's environment.
#pragma once

#if !defined(_WIN32)
#include <sys/types.h>
#endif

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace ZYLTest {

// A program path as CMake knows it, made runnable here (under Wine the Unix root is drive Z:).
std::filesystem::path RunnableBuildPath(const std::string& buildPath);

struct ProgramRun {
    int exitStatus = -1;  // -1 when the program could not be started or did not exit
    std::string out;
    std::string err;
};

// Runs program with the arguments after its name, standard input empty and standard output and
// standard error captured, and waits for it.
ProgramRun RunProgram(const std::filesystem::path& program,
                      const std::vector<std::string>& arguments);

// Runs program with standard input empty and its outputs into the files (where RunProgram's
// temporary directory would not do: a TMPDIR that the test fills); answers its exit status, or -1
// when it could not be started or did not exit by itself.
int RunToFiles(const std::filesystem::path& program, const std::vector<std::string>& arguments,
               const std::filesystem::path& outFile, const std::filesystem::path& errFile);

struct ErrorOutputRun {
    int status = -1;          // the exit status; on POSIX -N when signal N ended it
    std::string errorOutput;  // everything it wrote to stderr
};

// Runs program with standard input and output inherited and standard error read through a pipe
// (not a file, so that a file size limit of the child does not reach it), and waits for it.
// Throws std::runtime_error, naming the program and the cause, when it cannot be started.
ErrorOutputRun RunCapturingErrorOutput(const std::filesystem::path& program,
                                       const std::vector<std::string>& arguments);

// As RunCapturingErrorOutput, with beforeItRuns called with the program's process id before the
// program runs a line of its own, so that a test can place what the program will find by its id.
ErrorOutputRun RunWithItsProcessId(
    const std::filesystem::path& program, const std::vector<std::string>& arguments,
    const std::function<void(unsigned long processId)>& beforeItRuns);

#if !defined(_WIN32)
// Starts program with the arguments after its name; its standard input is empty and its standard
// output and error go to outputFile (created or truncated). Answers the process id, or -1.
pid_t StartProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                   const std::filesystem::path& outputFile);

// As StartProgram, the child in a process group of its own whose id is the child's, so that a
// test sees whether anything the program started is left once it has ended; the stop signals
// (SIGHUP, SIGINT, SIGQUIT, SIGTERM) at their defaults whatever this process does with them.
pid_t StartProgramInOwnGroup(const std::filesystem::path& program,
                             const std::vector<std::string>& arguments,
                             const std::filesystem::path& outputFile);

// Waits for the child and answers its exit status, or -1 when it did not exit by itself.
int WaitForProgram(pid_t pid);

// Waits up to bound for the child to end and stores its wait status. False when it had not ended
// by then: it is killed (with its process group, when it leads one) and reaped, so that a test
// fails with its own message instead of hanging.
bool WaitWithin(pid_t pid, std::chrono::seconds bound, int& status);

// What a parent leaves a program that StartProgramAs starts: descriptors 0 to 2 (a descriptor of
// this process, kNullDevice or kClosed), the signals it starts with ignored (nohup) and those it
// starts with blocked, a process group of its own. The stop signals not named are at their
// defaults, no other signal is blocked, and no core file is written.
constexpr int kNullDevice = -1;
constexpr int kClosed = -2;
struct StartConditions {
    int input = kNullDevice;
    int output = kNullDevice;
    int error = kNullDevice;
    std::vector<int> ignoredSignals;
    std::vector<int> blockedSignals;
    bool ownGroup = false;
};

// Starts program with the arguments after its name under those conditions; answers the process
// id, or -1.
pid_t StartProgramAs(const std::filesystem::path& program,
                     const std::vector<std::string>& arguments, const StartConditions& conditions);

// As RunCapturingErrorOutput, with the child's soft and hard limits of open files set to
// openFiles before it starts the program.
ErrorOutputRun RunWithOpenFileLimit(const std::filesystem::path& program,
                                    const std::vector<std::string>& arguments,
                                    unsigned long openFiles);

// As RunCapturingErrorOutput, with standard error a terminal: the program's side of a new
// pseudo-terminal, whose other side the output is read from.
ErrorOutputRun RunWithTerminalErrorOutput(const std::filesystem::path& program,
                                          const std::vector<std::string>& arguments);

// Why no pseudo-terminal can be had here (a chroot or container without /dev/pts), or "".
std::string PseudoTerminalSkipReason();
#endif

}  // namespace ZYLTest
