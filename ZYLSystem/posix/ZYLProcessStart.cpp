// posix_spawn: no shell, no copy of the caller's address space, and every descriptor from 3 up
// closed in the child.
#include "ZYLProcessStart.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "ZYLChildEnvironment.h"
#include "ZYLStopForwarding.h"
#include "ZYLSystemCalls.h"

namespace ZYLSystem {

namespace {

// Without a close-from action: close what is open now, as the descriptor list shows it, or where
// there is no list, as each number up to the limit answers.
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
    const SystemCalls& calls = Calls();
    if (calls.addCloseFrom) return calls.addCloseFrom(actions, 3);
    if (DIR* fds = calls.openDescriptorList()) return CloseListedDescriptors(actions, fds);
    return CloseOpenDescriptorsUpToTheLimit(actions);
}

// Puts the chosen stream on descriptor fd, in the order 0, 1, 2: a chosen descriptor must stand
// above 2, since one of 0 to 2 may already have been replaced when it is copied.
int ChooseStream(posix_spawn_file_actions_t* actions, int fd, const StreamChoice& choice) {
    switch (choice.kind) {
        case StreamChoice::Kind::inherited:
            return 0;
        case StreamChoice::Kind::nullDevice:
            return posix_spawn_file_actions_addopen(actions, fd, "/dev/null",
                                                    fd == 0 ? O_RDONLY : O_WRONLY, 0);
        case StreamChoice::Kind::file:
            return posix_spawn_file_actions_addopen(actions, fd, choice.path.c_str(),
                                                    O_WRONLY | O_CREAT | O_TRUNC, 0644);
        case StreamChoice::Kind::sameAsOutput:
            return posix_spawn_file_actions_adddup2(actions, 1, fd);
        case StreamChoice::Kind::handle:
            if (choice.handle <= 2) return EINVAL;
            return posix_spawn_file_actions_adddup2(actions, static_cast<int>(choice.handle), fd);
    }
    return EINVAL;
}

// SIGPIPE and SIGCHLD at their defaults whatever the caller made of them (and the stop signals
// for a group of its own). Caught signals are reset by the exec itself; ignored ones stay.
int SetSignals(posix_spawnattr_t* attributes, const ProgramStart& start) {
    sigset_t mask;
    if (start.emptySignalMask) {
        sigemptyset(&mask);
    } else if (start.forwarding) {
        mask = *static_cast<const sigset_t*>(start.forwarding->CallerMask());
    } else {
        pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    }
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (start.ownGroup) {
        for (int stop : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) sigaddset(&defaults, stop);
        flags |= POSIX_SPAWN_SETPGROUP;
        if (const int result = posix_spawnattr_setpgroup(attributes, 0)) return result;
    }
    int result = posix_spawnattr_setsigmask(attributes, &mask);
    if (result == 0) result = posix_spawnattr_setsigdefault(attributes, &defaults);
    if (result == 0) result = posix_spawnattr_setflags(attributes, flags);
    return result;
}

ProgramEnd EndFromStatus(int status) {
    ProgramEnd end;
    end.known = WIFEXITED(status) || WIFSIGNALED(status);
    if (WIFEXITED(status)) {
        end.exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        end.signal = WTERMSIG(status);
        end.exitStatus = 128 + end.signal;  // as shells report it: never mistaken for success
    }
    return end;
}

}  // namespace

SystemError StartProgram(const ProgramStart& start, StartedProgram& started) {
    std::vector<char*> argv;
    argv.reserve(start.arguments.size() + 2);
    for (const std::string& argument : start.arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    // A program never starts without an argv[0].
    if (argv.empty()) argv.push_back(const_cast<char*>(start.program.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    int result = posix_spawn_file_actions_init(&actions);
    if (result != 0) return ErrorFromErrno(result);
    posix_spawnattr_t attributes;
    result = posix_spawnattr_init(&attributes);
    if (result != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return ErrorFromErrno(result);
    }
    const StreamChoice* streams[3] = {&start.input, &start.output, &start.error};
    for (int fd = 0; fd < 3 && result == 0; ++fd) result = ChooseStream(&actions, fd, *streams[fd]);
    if (result == 0) result = CloseInheritedDescriptors(&actions);
    if (result == 0) result = SetSignals(&attributes, start);
    pid_t pid = -1;
    if (result == 0) {
        // glibc reports a failed exec (missing, not executable, ENOEXEC) as the result here.
        const ChildEnvironment environment(start.endWithStarter);
        result = Calls().spawn(&pid, start.program.c_str(), &actions, &attributes, argv.data(),
                               environment.Get());
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) return ErrorFromErrno(result);
    started.id = pid;
    if (start.forwarding) start.forwarding->Track(started);
    return {};
}

ProgramEnd WaitForProgram(StartedProgram& started, StopForwarding* forwarding) {
    const pid_t pid = static_cast<pid_t>(started.id);
    if (forwarding) {
        // Waits for the end without reaping: until the forwarding is off, the number stays the
        // program's.
        siginfo_t info{};
        while (Calls().waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0 &&
               errno == EINTR) {
        }
        forwarding->Untrack();
    }
    int status = 0;
    pid_t waited = 0;
    do {
        waited = Calls().waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    started.id = -1;
    if (waited != pid) return {};  // the end could not be had
    return EndFromStatus(status);
}

bool ProgramEnded(StartedProgram& started, ProgramEnd& end) {
    int status = 0;
    const pid_t pid = static_cast<pid_t>(started.id);
    const pid_t waited = Calls().waitpid(pid, &status, WNOHANG);
    if (waited == pid) {
        end = EndFromStatus(status);
    } else if (waited < 0 && errno == ECHILD) {
        end = ProgramEnd{};
    } else {
        return false;
    }
    started.id = -1;
    return true;
}

void ReleaseProgram(StartedProgram& started) {
    started.id = -1;
}

}  // namespace ZYLSystem
