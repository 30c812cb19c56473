// Starting a program on POSIX. The argument vector is joined into one command line and split again
// by the Windows C runtime's rules, so the program receives what a Windows program would. The
// program is started with posix_spawn: no shell, no copy of the caller's address space, and only
// descriptors 0 to 2 passed on.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#if defined(__GLIBC__) && defined(__GLIBC_PREREQ)
#if __GLIBC_PREREQ(2, 34)
#define ZYL_HAVE_ADDCLOSEFROM 1
#endif
#endif
#if !defined(ZYL_HAVE_ADDCLOSEFROM)
#include <dirent.h>

#include <cstdlib>
#endif

#include "foundation/ZYLCommandLine.h"
#include "foundation/posix/ZYLPosixPath.h"
#include "platform/ZYLFoundation.h"

extern char** environ;

namespace {

// The path as given when such a file exists, otherwise the path followed by ".exe".
std::string ResolveProgram(const char* iProgram) {
    std::string program = ZYLPosixPath::FromPlatform(iProgram);
    struct stat info {};
    if (::stat(program.c_str(), &info) != 0) program += ".exe";
    return program;
}

// Closes every descriptor from 3 up in the child.
int CloseInheritedDescriptors(posix_spawn_file_actions_t* actions) {
#if defined(ZYL_HAVE_ADDCLOSEFROM)
    return posix_spawn_file_actions_addclosefrom_np(actions, 3);
#else
    // Without closefrom: close what is open now (nothing else runs during a job).
    DIR* fds = ::opendir("/proc/self/fd");
    if (!fds) return errno;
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
#endif
}

int Spawn(const std::string& program, const std::vector<std::string>& arguments, pid_t* oPid) {
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    int result = posix_spawn_file_actions_init(&actions);
    if (result != 0) return result;
    result = CloseInheritedDescriptors(&actions);
    if (result == 0) {
        // glibc reports a failed exec (missing, not executable, ENOEXEC) as the result here.
        result = posix_spawn(oPid, program.c_str(), &actions, nullptr, argv.data(), environ);
    }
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
    std::vector<std::string> arguments = ZYLCommandLine::Split(ZYLCommandLine::Join(iArgv));
    // A program never starts without an argv[0].
    if (arguments.empty()) arguments.push_back(program);

    pid_t pid = 0;
    const int spawnResult = Spawn(program, arguments, &pid);
    if (spawnResult != 0) {
        errno = spawnResult;
        return -1;
    }

    if (iWait != 1) {
        if (oExitStatus) *oExitStatus = static_cast<int>(pid);
        if (oSignal) *oSignal = 0;
        return 0;
    }

    int status = 0;
    pid_t waited = 0;
    do {
        waited = ::waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);

    int exitStatus = -1;  // the status could not be had (SIGCHLD ignored by the process)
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
