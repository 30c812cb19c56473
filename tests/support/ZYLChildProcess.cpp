/*
 * Starts a program without a shell, waits for it and hands back how it ended together with what it
 * wrote. Plain starts are described by Start and left to the system layer; on POSIX, starts that
 * need a special descriptor, signal, limit or gate setup fork here and call execve themselves.
 * Captured error output travels through a pipe or pseudo-terminal: the parent gives up its writing
 * side, reads until the end, and only then waits for the child. Reading first matters, since a
 * child that fills the pipe blocks until someone drains it.
 */
#include "ZYLChildProcess.h"

#include <stdexcept>

#include "ZYLProcessStart.h"
#include "ZYLTestSupport.h"
#include "ZYLUtfText.h"
#include "ZYLWindowsCommandLine.h"

#if defined(_WIN32)
#include <windows.h>

#include "ZYLWindowsProcess.h"
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>

// POSIX leaves this declaration to the program. Passing it to execve gives the child this
// process's environment.
extern char** environ;
#endif

namespace ZYLTest {

fs::path RunnableBuildPath(const std::string& buildPath) {
#if defined(_WIN32)
    // Only an absolute Unix path is rewritten: "/b/t.exe" becomes "Z:\b\t.exe". An empty path or
    // one that already has a drive passes through unchanged.
    if (!buildPath.empty() && buildPath[0] == '/') {
        std::string windows = "Z:" + buildPath;
        for (char& c : windows) {
            if (c == '/') c = '\\';
        }
        return FromUtf8(windows);
    }
#endif
    return FromUtf8(buildPath);
}

namespace {

// program with the arguments after its name, standard input inherited or empty as chosen by the
// caller's output and error.
ZYLSystem::ProgramStart Start(const fs::path& program, const std::vector<std::string>& arguments,
                              ZYLSystem::StreamChoice output, ZYLSystem::StreamChoice error) {
    ZYLSystem::ProgramStart start;
    start.program = Utf8(program);
    // The first argument is the program's own path, by convention argv[0], so the caller's
    // arguments begin at index 1.
    start.arguments.push_back(start.program);
    start.arguments.insert(start.arguments.end(), arguments.begin(), arguments.end());
    // A handle for standard error means that the caller reads it through a pipe, and then standard
    // input is inherited; with a file or a shared output the child gets the null device. The kind
    // is read here, before error is moved from below.
    const bool captured = error.kind == ZYLSystem::StreamChoice::Kind::handle;
    start.input =
        captured ? ZYLSystem::StreamChoice::Inherited() : ZYLSystem::StreamChoice::NullDevice();
    start.output = std::move(output);
    start.error = std::move(error);
    return start;
}

}  // namespace

int RunToFiles(const fs::path& program, const std::vector<std::string>& arguments,
               const fs::path& outFile, const fs::path& errFile) {
    ZYLSystem::StartedProgram started;
    // A true result is the failure, so this branch is the one where nothing was started and there
    // is nothing to wait for.
    if (ZYLSystem::StartProgram(
            Start(program, arguments, ZYLSystem::StreamChoice::File(Utf8(outFile)),
                  ZYLSystem::StreamChoice::File(Utf8(errFile))),
            started)) {
        return -1;
    }
    const ZYLSystem::ProgramEnd end = ZYLSystem::WaitForProgram(started);
    // An end by signal or an unknown end becomes -1, which keeps it apart from an exit status of
    // 0.
    return end.known && end.signal == 0 ? end.exitStatus : -1;
}

#if defined(_WIN32)

namespace {

// Starts program with the arguments after its name, suspended until beforeItRuns had its process
// id: the one start that the system layer does not offer, since only a test places files by the id
// of a program that has not run yet.
bool LaunchSuspended(const fs::path& program, const std::vector<std::string>& arguments,
                     HANDLE error, PROCESS_INFORMATION& process) {
    // Kept in a non-const string because CreateProcessW may write into the command line buffer it
    // is given.
    std::wstring commandLine =
        ZYLSystem::WideFromUtf8(ZYLWindowsCommandLine::CommandLine(Utf8(program), arguments));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // The three handles below count only with this flag, and all three must then be filled in,
    // even those that merely repeat this process's own.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = error;
    process = PROCESS_INFORMATION{};
    return ZYLSystem::CreateProcessLaidOut(program.c_str(), commandLine.data(), TRUE,
                                           CREATE_SUSPENDED, &startup, &process) != FALSE;
}

}  // namespace

ErrorOutputRun RunCapturingErrorOutput(const fs::path& program,
                                       const std::vector<std::string>& arguments) {
    return RunWithItsProcessId(program, arguments, {});
}

ErrorOutputRun RunWithItsProcessId(const fs::path& program,
                                   const std::vector<std::string>& arguments,
                                   const std::function<void(unsigned long)>& beforeItRuns) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) throw std::runtime_error("CreatePipe");
    // Both ends were created inheritable. The child needs only the writing one, so the reading end
    // is taken out of inheritance before anything starts.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    ZYLSystem::StartedProgram started;
    bool ok = false;
    if (beforeItRuns) {
        PROCESS_INFORMATION process{};
        ok = LaunchSuspended(program, arguments, writeEnd, process);
        if (ok) {
            // The process exists but its first thread is suspended, so the id is valid while no
            // code of the program has run. Resuming must come after this call.
            beforeItRuns(process.dwProcessId);
            ResumeThread(process.hThread);
            CloseHandle(process.hThread);
            started.id = process.dwProcessId;
            // The process handle goes into started so that the wait at the end works alike for
            // both ways of starting.
            started.process = reinterpret_cast<std::intptr_t>(process.hProcess);
        }
    } else {
        ok = !ZYLSystem::StartProgram(
            Start(program, arguments, ZYLSystem::StreamChoice::Inherited(),
                  ZYLSystem::StreamChoice::Handle(reinterpret_cast<std::intptr_t>(writeEnd))),
            started);
    }
    // Must happen before the read loop: while this process holds a writing end, ReadFile would
    // never report the end of the pipe.
    CloseHandle(writeEnd);
    if (!ok) {
        CloseHandle(readEnd);
        throw std::runtime_error("cannot start " + Utf8(program));
    }
    ErrorOutputRun run;
    char buffer[4096];
    DWORD count = 0;
    while (::ReadFile(readEnd, buffer, sizeof buffer, &count, nullptr) && count > 0) {
        run.errorOutput.append(buffer, count);
    }
    CloseHandle(readEnd);
    run.status = ZYLSystem::WaitForProgram(started).exitStatus;
    return run;
}

#else

namespace {

// The program's name and the arguments after it, as the null-terminated vector that a program
// starts with: for the starts that the system layer does not offer (a closed standard stream, a
// limit, a gate), which need a fork of their own.
class ArgumentVector {
  public:
    ArgumentVector(const fs::path& program, const std::vector<std::string>& arguments)
        : m_texts{program.string()} {
        m_texts.insert(m_texts.end(), arguments.begin(), arguments.end());
        // Pointers are taken only once every text is in place, since a growing vector would move
        // the strings and leave earlier pointers dangling. For program "/b/t" and argument "x" the
        // result is "/b/t", "x", null.
        for (std::string& text : m_texts) m_argv.push_back(text.data());
        m_argv.push_back(nullptr);
    }
    // The pointers lead into this object's own strings, so it must outlive their use.
    char* const* Get() const { return m_argv.data(); }

  private:
    std::vector<std::string> m_texts;
    std::vector<char*> m_argv;
};

// Starts through the system layer; answers the process id, or -1.
pid_t Spawn(const ZYLSystem::ProgramStart& start) {
    ZYLSystem::StartedProgram started;
    if (ZYLSystem::StartProgram(start, started)) return -1;
    return static_cast<pid_t>(started.id);
}

// Waits for the child, again when a signal interrupts the wait; false when the wait failed.
bool Wait(pid_t pid, int& status) {
    pid_t waited = 0;
    do {
        waited = waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    return waited == pid;
}

}  // namespace

namespace {

// Output and error share one file, so a test finds both in the order they were written to it.
pid_t StartToFile(const fs::path& program, const std::vector<std::string>& arguments,
                  const fs::path& outputFile, bool ownGroup) {
    ZYLSystem::ProgramStart start =
        Start(program, arguments, ZYLSystem::StreamChoice::File(outputFile.string()),
              ZYLSystem::StreamChoice::SameAsOutput());
    start.ownGroup = ownGroup;
    return Spawn(start);
}

}  // namespace

pid_t StartProgram(const fs::path& program, const std::vector<std::string>& arguments,
                   const fs::path& outputFile) {
    return StartToFile(program, arguments, outputFile, false);
}

pid_t StartProgramInOwnGroup(const fs::path& program, const std::vector<std::string>& arguments,
                             const fs::path& outputFile) {
    return StartToFile(program, arguments, outputFile, true);
}

pid_t StartProgramAs(const fs::path& program, const std::vector<std::string>& arguments,
                     const StartConditions& conditions) {
    // Built before the fork because it allocates memory, which the child may not safely do between
    // fork and execve.
    const ArgumentVector argv(program, arguments);
    const int sources[3] = {conditions.input, conditions.output, conditions.error};
    // Text still buffered here goes out first, so it precedes what the child writes to the same
    // destination.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child != 0) return child;
    // Only async-signal-safe calls from here on. Each source first moves above 2, so that putting
    // one in place never closes another that is still to come.
    const int nullDevice = open("/dev/null", O_RDWR | O_CLOEXEC);
    // With output = 2 and error = 1, copying 2 onto 1 directly would lose the old 1 before it
    // reached 2. Instead both are first duplicated, say to 7 and 8, and then 7 is placed on 1 and
    // 8 on 2. An entry of -1 marks a stream to close.
    int moved[3];
    for (int fd = 0; fd < 3; ++fd) {
        const int source = sources[fd] == kNullDevice ? nullDevice : sources[fd];
        moved[fd] = source == kClosed ? -1 : fcntl(source, F_DUPFD_CLOEXEC, 3);
        if (source != kClosed && moved[fd] < 0) _exit(126);
    }
    // dup2 leaves the new descriptor without the close-on-exec flag, so 0 to 2 survive execve
    // while the duplicates above them disappear.
    for (int fd = 0; fd < 3; ++fd) {
        if (moved[fd] < 0) {
            close(fd);
        } else if (dup2(moved[fd], fd) != fd) {
            _exit(126);
        }
    }
    for (int stop : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) signal(stop, SIG_DFL);
    // Comes after the defaults so that a stop signal named in ignoredSignals ends up ignored.
    // Ignored signals stay ignored across execve.
    for (int ignored : conditions.ignoredSignals) signal(ignored, SIG_IGN);
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int signalNumber : conditions.blockedSignals) sigaddset(&blocked, signalNumber);
    // Replaces the whole mask instead of adding to it, so signals that this process blocks do not
    // stay blocked in the program, which would inherit the mask.
    sigprocmask(SIG_SETMASK, &blocked, nullptr);
    const struct rlimit noCore = {0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    if (conditions.ownGroup) setpgid(0, 0);
    execve(program.c_str(), argv.Get(), environ);
    // Reached only when execve failed. The parent sees 127 as an ordinary exit status, and 126
    // when the setup before it failed.
    _exit(127);
}

int WaitForProgram(pid_t pid) {
    int status = 0;
    if (!Wait(pid, status) || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

bool WaitWithin(pid_t pid, std::chrono::seconds bound, int& status) {
    const auto end = std::chrono::steady_clock::now() + bound;
    for (;;) {
        // WNOHANG answers 0 while the child still runs. The deadline is checked after this call,
        // so even a bound of zero looks at the child once.
        const pid_t waited = waitpid(pid, &status, WNOHANG);
        if (waited == pid) return true;
        if (waited < 0 && errno != EINTR) return false;
        if (std::chrono::steady_clock::now() >= end) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A negative id addresses a whole process group, so it is used only when the child leads one;
    // otherwise the child shares a group that this function must leave alone.
    if (getpgid(pid) == pid) kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    // SIGKILL cannot be caught, so this wait collects the child. status then describes the end
    // found here, although the answer is false.
    Wait(pid, status);
    return false;
}

namespace {

// Reads the descriptor to its end (or to the error a terminal gives once its other side closed),
// then waits for the child.
ErrorOutputRun CollectUntilEnd(int output, pid_t child) {
    ErrorOutputRun run;
    char buffer[4096];
    ssize_t count;
    // A count of 0 is the end of a pipe, reached once every process holding its writing side has
    // closed it, including any the program started itself. An interrupted read is repeated.
    while ((count = read(output, buffer, sizeof buffer)) > 0 || (count < 0 && errno == EINTR)) {
        if (count > 0) run.errorOutput.append(buffer, static_cast<size_t>(count));
    }
    close(output);
    int status = 0;
    Wait(child, status);
    // Exit status 3 gives 3, while an end by signal 9 gives -9, so the two cannot be confused.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return run;
}

// Forks; the child puts errorOutput on its standard error, applies the limit of open files when
// one is given, and executes program. Answers the child's process id.
pid_t ForkAndExecute(const fs::path& program, const std::vector<std::string>& arguments,
                     int errorOutput, int closeInChild, unsigned long openFiles) {
    const ArgumentVector argv(program, arguments);
    const pid_t child = fork();
    if (child != 0) return child;
    // Only async-signal-safe calls from here on.
    if (closeInChild >= 0) close(closeInChild);
    dup2(errorOutput, 2);
    // When the descriptor already is 2, dup2 changed nothing, and closing it would take away
    // standard error itself.
    if (errorOutput != 2) close(errorOutput);
    if (openFiles > 0) {
        struct rlimit limit {};
        // Lowering the hard limit too keeps an unprivileged program from raising the soft one
        // again. An openFiles of 0 leaves both as inherited.
        limit.rlim_cur = limit.rlim_max = openFiles;
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(126);
    }
    execve(program.c_str(), argv.Get(), environ);
    _exit(127);
}

}  // namespace

ErrorOutputRun RunWithOpenFileLimit(const fs::path& program,
                                    const std::vector<std::string>& arguments,
                                    unsigned long openFiles) {
    int channel[2];
    if (pipe(channel) != 0) throw std::runtime_error("pipe");
    // This pipe has no close-on-exec flag, so the child is told to close the reading end itself.
    const pid_t child = ForkAndExecute(program, arguments, channel[1], channel[0], openFiles);
    close(channel[1]);
    if (child < 0) {
        close(channel[0]);
        throw std::runtime_error("fork");
    }
    return CollectUntilEnd(channel[0], child);
}

std::string PseudoTerminalSkipReason() {
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0) {
        return std::string("no pseudo-terminal here (posix_openpt: ") + std::strerror(errno) +
               "): mount devpts on /dev/pts";
    }
    close(terminal);
    return {};
}

ErrorOutputRun RunWithTerminalErrorOutput(const fs::path& program,
                                          const std::vector<std::string>& arguments) {
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    // The terminal's other side can be opened only after it has been granted and unlocked, in this
    // order.
    if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0) {
        throw std::runtime_error("posix_openpt");
    }
    const int side = open(ptsname(terminal), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (side < 0) throw std::runtime_error("open the terminal's side");
    // No descriptor needs closing in the child, as the reading side is close-on-exec, and 0 sets
    // no limit.
    const pid_t child = ForkAndExecute(program, arguments, side, -1, 0);
    close(side);
    if (child < 0) {
        close(terminal);
        throw std::runtime_error("fork");
    }
    return CollectUntilEnd(terminal, child);
}

ErrorOutputRun RunWithItsProcessId(const fs::path& program,
                                   const std::vector<std::string>& arguments,
                                   const std::function<void(unsigned long)>& beforeItRuns) {
    // The child waits at a gate (a pipe) until beforeItRuns is done, then becomes the program.
    int channel[2];
    int gate[2];
    if (pipe2(channel, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    if (pipe2(gate, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    const ArgumentVector argv(program, arguments);
    const pid_t child = fork();
    if (child == 0) {
        char go = 0;
        // Blocks until the parent writes its byte; only an interrupted read is tried again.
        while (read(gate[0], &go, 1) < 0 && errno == EINTR) {
        }
        dup2(channel[1], 2);
        // execve keeps the process id, so the id that beforeItRuns received is also the program's.
        execve(program.c_str(), argv.Get(), environ);
        _exit(127);
    }
    close(gate[0]);
    close(channel[1]);
    if (child < 0) {
        close(gate[1]);
        close(channel[0]);
        throw std::runtime_error("fork");
    }
    if (beforeItRuns) beforeItRuns(static_cast<unsigned long>(child));
    const char go = 'g';
    // The byte's value does not matter, only its arrival after beforeItRuns has returned.
    [[maybe_unused]] const ssize_t written = write(gate[1], &go, 1);
    close(gate[1]);
    return CollectUntilEnd(channel[0], child);
}

ErrorOutputRun RunCapturingErrorOutput(const fs::path& program,
                                       const std::vector<std::string>& arguments) {
    int channel[2];
    if (pipe2(channel, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    ZYLSystem::StartedProgram started;
    const ZYLSystem::SystemError failure =
        ZYLSystem::StartProgram(Start(program, arguments, ZYLSystem::StreamChoice::Inherited(),
                                      ZYLSystem::StreamChoice::Handle(channel[1])),
                                started);
    // Closed before the result is looked at, because both the failure path and the reading need it
    // gone.
    close(channel[1]);
    if (failure) {
        close(channel[0]);
        throw std::runtime_error("cannot start \"" + program.string() + "\": " + failure.text);
    }
    return CollectUntilEnd(channel[0], static_cast<pid_t>(started.id));
}

#endif

ProgramRun RunProgram(const fs::path& program, const std::vector<std::string>& arguments) {
    TempDir capture;
    const fs::path outFile = capture.Path() / "stdout";
    const fs::path errFile = capture.Path() / "stderr";
    ProgramRun run;
    run.exitStatus = RunToFiles(program, arguments, outFile, errFile);
    // Read after the program has ended and before capture goes out of scope, so the run carries
    // its own copies of the text.
    run.out = ReadFile(outFile);
    run.err = ReadFile(errFile);
    return run;
}

}  // namespace ZYLTest
