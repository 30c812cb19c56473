// The host processes that a batch run starts, one job each, and the stop requests that the run
// receives meanwhile (SIGINT, SIGTERM, SIGHUP, SIGQUIT on POSIX; Ctrl+C, Ctrl+Break and the
// console's closing on Windows).
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HostError.h"

namespace ZYLBatch {

struct ChildEnd {
    std::size_t job = 0;
    std::optional<int> exitStatus;  // when the child exited by itself
    int signal = 0;                 // POSIX: the signal that ended it, otherwise 0
};

class HostProcesses {
  public:
    // Watches for stop requests from now on, until destroyed.
    HostProcesses();
    ~HostProcesses();
    HostProcesses(const HostProcesses&) = delete;
    HostProcesses& operator=(const HostProcesses&) = delete;

    // Starts program (no shell, no search) with the arguments after its name for the job: its
    // standard input empty, its standard output and error into outputFile (created or
    // truncated, with room for a failing host's lines), no other descriptor or handle inherited.
    // False with the error; noRoom is why no room could be set aside (a full disk).
    bool Start(std::size_t job, const std::string& program,
               const std::vector<std::string>& arguments, const std::string& outputFile,
               SystemError& error, SystemError& noRoom);

    // Waits until a child ends, a stop is requested or timeoutMs milliseconds pass, and answers
    // the children that ended, each reaped.
    std::vector<ChildEnd> Wait(int timeoutMs);

    // Hands the stop request on to every running child (POSIX: the same signal; on Windows the
    // children share the console and receive the console's event themselves).
    void ForwardStop();

    // Stops the job's child as a stop request would (POSIX: SIGTERM, which its host hands on
    // to the generator first), or at once with force (SIGKILL). On Windows, where a console
    // event cannot reach one child alone, the host is ended either way, and its generator with
    // its job object.
    void Stop(std::size_t job, bool force);

    std::size_t Running() const;

    // 0 while no stop was requested; otherwise the request (on POSIX the signal's number).
    int StopRequest() const;

    // How many children can run at once (Windows waits on at most 63 processes).
    static std::size_t Capacity();

  private:
    struct State;
    std::unique_ptr<State> m_state;
};

// Ends the process the way a program that the stop request ended ends: on POSIX by the same
// signal, on Windows with the exit code of an interrupted console program.
[[noreturn]] void EndAsStopped(int request);

}  // namespace ZYLBatch
