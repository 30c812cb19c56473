// The system calls of the POSIX program start (ZYLProcessStart.h), through one table, so that a
// test can make one of them fail (EINTR, a failed posix_spawn or waitpid) or take away what the
// descriptor closing prefers and reach its fallbacks. The table holds the real calls unless a test
// replaced it.
#pragma once

#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

namespace ZYLSystem {

struct SystemCalls {
    int (*spawn)(pid_t* pid, const char* path, const posix_spawn_file_actions_t* actions,
                 const posix_spawnattr_t* attributes, char* const argv[], char* const envp[]);
    int (*waitid)(idtype_t type, id_t id, siginfo_t* info, int options);
    pid_t (*waitpid)(pid_t pid, int* status, int options);
    // Closes every descriptor from the given one up in the child; null where the C library has
    // no such action, and then the open descriptors are listed instead.
    int (*addCloseFrom)(posix_spawn_file_actions_t* actions, int from);
    // Lists the open descriptors ("/proc/self/fd"); when it answers null, every descriptor number
    // up to the process's limit is asked whether it is open.
    DIR* (*openDescriptorList)();
};

// The table in use.
const SystemCalls& Calls();

// The real calls.
SystemCalls RealSystemCalls();

// Replaces the table and answers the one it replaces (tests only; not thread-safe).
SystemCalls ReplaceSystemCalls(const SystemCalls& calls);

}  // namespace ZYLSystem
