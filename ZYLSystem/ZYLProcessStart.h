// Starting a program and waiting for it: the one place where a program of ours starts another.
// No shell and no search: the program is the file named. Only the three standard streams chosen
// here are handed down (on POSIX every other descriptor is closed in the child, on Windows only
// these handles are inherited). On Windows every program joins one kill-on-close job object of
// this process, so that it ends when this process ends, however that ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ZYLSystemError.h"

namespace ZYLSystem {

class StopForwarding;

// What one standard stream of the started program is.
struct StreamChoice {
    enum class Kind {
        inherited,     // this process's own
        nullDevice,    // /dev/null, NUL
        file,          // path, created or truncated
        sameAsOutput,  // standard error only: the same as standard output
        handle,        // an open handle (Windows) or descriptor above 2 (POSIX) of this process
    };
    Kind kind = Kind::inherited;
    std::string path;           // for file, UTF-8
    std::intptr_t handle = -1;  // for handle

    static StreamChoice Inherited() { return {}; }
    static StreamChoice NullDevice() { return {Kind::nullDevice, {}, -1}; }
    static StreamChoice File(std::string path) { return {Kind::file, std::move(path), -1}; }
    static StreamChoice SameAsOutput() { return {Kind::sameAsOutput, {}, -1}; }
    static StreamChoice Handle(std::intptr_t handle) { return {Kind::handle, {}, handle}; }
};

struct ProgramStart {
    std::string program;                 // the file that starts, UTF-8
    std::vector<std::string> arguments;  // the argument vector, the program's name first
    // Windows: when not empty, handed to the program verbatim in place of the arguments quoted
    // one by one by the C runtime's rules. Ignored on POSIX.
    std::string commandLine;
    StreamChoice input, output, error;
    // The program is asked to end with this process (ZYLProgramStart.h): only for a program that
    // the starting thread waits for, since the system ties the end to that thread's.
    bool endWithStarter = false;
    // POSIX: the program starts with an empty signal mask; otherwise with the caller's (or, with
    // a forwarding, the mask from before the forwarding blocked the stop signals).
    bool emptySignalMask = false;
    // POSIX: a process group of its own, whose id is the program's; SIGHUP, SIGINT, SIGQUIT and
    // SIGTERM at their defaults whatever this process does with them. Ignored on Windows.
    bool ownGroup = false;
    // While set, stop requests to this process go on to the program (ZYLStopForwarding.h).
    StopForwarding* forwarding = nullptr;
};

// A started program until it has been waited for.
struct StartedProgram {
    long long id = -1;          // the process id
    std::intptr_t process = 0;  // Windows: the process handle; POSIX: unused
};

struct ProgramEnd {
    bool known = false;  // false when the end could not be had
    // The exit status (on Windows the exit code, which may read negative); for a program ended by
    // signal n (POSIX), 128 + n as shells report it; -1 when the end could not be had.
    int exitStatus = -1;
    int signal = 0;  // POSIX: the signal that ended it, otherwise 0
};

// Starts the program. On POSIX it always starts with SIGPIPE and SIGCHLD at their defaults.
SystemError StartProgram(const ProgramStart& start, StartedProgram& started);

// Waits until the program has ended and reaps it (a wait that a signal interrupts goes on). With
// the start's forwarding, the forwarding ends before the program's number is given back.
ProgramEnd WaitForProgram(StartedProgram& started, StopForwarding* forwarding = nullptr);

// Reaps the program when it has ended by now: true with its end (also when it could not be had).
bool ProgramEnded(StartedProgram& started, ProgramEnd& end);

// Gives up the program without waiting for it (Windows: closes its handle).
void ReleaseProgram(StartedProgram& started);

}  // namespace ZYLSystem
