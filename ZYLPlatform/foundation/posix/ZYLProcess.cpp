// Starting a program on POSIX. The argument vector is joined into one command line and split again
// by the Windows C runtime's rules, so the program receives what a Windows program would. The
// program is started with posix_spawn: no shell, no copy of the caller's address space, and only
// descriptors 0 to 2 passed on. While the caller waits, a stop request to the caller goes on to the
// program (ZYLStopForwarding.h).
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "ZYLChildEnvironment.h"
#include "ZYLSeparators.h"
#include "ZYLWindowsCommandLine.h"
#include "foundation/ZYLCommandLine.h"
#include "foundation/posix/ZYLStopForwarding.h"
#include "foundation/posix/ZYLSystemCalls.h"
#include "platform/ZYLFoundation.h"

namespace {

// The program as Windows finds it: a file name without an extension gets ".exe", and nothing else
// is tried, so what starts is the file that the library's lookup checked.
std::string ResolveProgram(const char* iProgram) {
    std::string program = ZYLSystem::SlashSeparated(iProgram);
    const std::size_t slash = program.rfind('/');
    const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
    if (program.find('.', name) == std::string::npos) program += ".exe";
    return program;
}

// Without a close-from action: close what is open now (nothing else runs during a job), as the
// descriptor list shows it, or where there is no list, as each number up to the limit answers.
int CloseListedDescriptors(posix_spawn_file_actions_t* actions, DIR* fds) {
    const int own = ::dirfd(fds);
    int result = 0;
    while (dirent* entry = ::readdir(fds)) {
        const int fd = std::atoi(entry->d_name);
        if (fd > 2 && fd != own && result == 0) {
            result = posix_spawn_file_actions_addclose(actions, fd);
        }
    }
    ::closedir(fds);
    return result;
}

int CloseOpenDescriptorsUpToTheLimit(posix_spawn_file_actions_t* actions) {
    const long limit = ::sysconf(_SC_OPEN_MAX);
    int result = 0;
    for (int fd = 3; fd < limit && result == 0; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1) result = posix_spawn_file_actions_addclose(actions, fd);
    }
    return result;
}

// Closes every descriptor from 3 up in the child.
int CloseInheritedDescriptors(posix_spawn_file_actions_t* actions) {
    const ZYLPosix::SystemCalls& calls = ZYLPosix::Calls();
    if (calls.addCloseFrom) return calls.addCloseFrom(actions, 3);
    if (DIR* fds = calls.openDescriptorList()) return CloseListedDescriptors(actions, fds);
    return CloseOpenDescriptorsUpToTheLimit(actions);
}

// The program starts with the given signal mask, and with SIGPIPE and SIGCHLD at their defaults
// whatever the caller made of them. Caught signals are reset by the exec itself; ignored ones stay.
int SetSignals(posix_spawnattr_t* attributes, const sigset_t& mask) {
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    int result = posix_spawnattr_setsigmask(attributes, &mask);
    if (result == 0) result = posix_spawnattr_setsigdefault(attributes, &defaults);
    if (result == 0) {
        result =
            posix_spawnattr_setflags(attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    return result;
}

// With endWithParent the program is asked to end with this process (ZYLProgramStart.h): only for
// a program that the calling thread waits for.
int Spawn(const std::string& program, const std::vector<std::string>& arguments,
          const sigset_t& mask, bool endWithParent, pid_t* oPid) {
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    int result = posix_spawn_file_actions_init(&actions);
    if (result != 0) return result;
    posix_spawnattr_t attributes;
    result = posix_spawnattr_init(&attributes);
    if (result != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return result;
    }
    result = CloseInheritedDescriptors(&actions);
    if (result == 0) result = SetSignals(&attributes, mask);
    if (result == 0) {
        // glibc reports a failed exec (missing, not executable, ENOEXEC) as the result here.
        const ZYLSystem::ChildEnvironment environment(endWithParent);
        result = ZYLPosix::Calls().spawn(oPid, program.c_str(), &actions, &attributes, argv.data(),
                                         environment.Get());
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return result;
}

}  // namespace

int ZYLStartProcess(const char* iProgram, const char** iArgv, int iWait, int* oExitStatus,
                    int* oSignal) {
    if (!iProgram || !*iProgram) {
        errno = EINVAL;
        return -1;
    }
    const std::string program = ResolveProgram(iProgram);
    // The program sees the line that Windows would hand it, split as its C runtime splits it.
    std::vector<std::string> arguments =
        ZYLWindowsCommandLine::Split(ZYLCommandLine::ForProgram(iProgram, iArgv));
    // A program never starts without an argv[0].
    if (arguments.empty()) arguments.push_back(program);

    pid_t pid = 0;
    if (iWait != 1) {
        sigset_t mask;
        pthread_sigmask(SIG_SETMASK, nullptr, &mask);
        const int spawnResult = Spawn(program, arguments, mask, false, &pid);
        if (spawnResult != 0) {
            errno = spawnResult;
            return -1;
        }
        if (oExitStatus) *oExitStatus = static_cast<int>(pid);
        if (oSignal) *oSignal = 0;
        return 0;
    }

    ZYLPosix::StopForwarding forwarding;
    const int spawnResult = Spawn(program, arguments, forwarding.CallerMask(), true, &pid);
    if (spawnResult != 0) {
        errno = spawnResult;
        return -1;
    }
    forwarding.Track(pid);
    // Waits for the end without reaping: until the forwarding is off, the number stays the child's.
    siginfo_t info{};
    while (ZYLPosix::Calls().waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0 &&
           errno == EINTR) {
    }
    forwarding.Untrack();
    int status = 0;
    pid_t waited = 0;
    do {
        waited = ZYLPosix::Calls().waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);

    int exitStatus = -1;  // the status could not be had
    int signal = 0;
    if (waited == pid && WIFEXITED(status)) {
        exitStatus = WEXITSTATUS(status);
    } else if (waited == pid && WIFSIGNALED(status)) {
        signal = WTERMSIG(status);
        exitStatus = 128 + signal;  // as shells report it: never mistaken for success
    }
    if (oExitStatus) *oExitStatus = exitStatus;
    if (oSignal) *oSignal = signal;
    return 0;
}
