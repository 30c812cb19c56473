// While the caller waits for a program it started, a request to stop the caller (SIGHUP, SIGINT,
// SIGQUIT, SIGTERM) goes on to that program, so that the program never outlives a stopped caller
// and can clean up after itself. Once the program has been reaped, the caller receives the first
// such signal as if it arrived then: with the default disposition the caller ends by it. A signal
// that the caller ignores stays ignored, by the caller and by the program (nohup keeps working).
// Also for the time of the wait, an ignored SIGCHLD is set to the default, since then the system
// would reap the program itself and its exit status would be lost.
//
// Async-signal-safe: the handler only reads and writes lock-free atomics and calls kill. One waited
// start at a time per process (the platform runs one job at a time).
#pragma once

#include <signal.h>
#include <sys/types.h>

namespace ZYLPosix {

class StopForwarding {
  public:
    // Blocks the stop signals in this thread and installs the forwarding.
    StopForwarding();
    // Restores the dispositions and the mask, then delivers the stop that was received, if any.
    ~StopForwarding();
    StopForwarding(const StopForwarding&) = delete;
    StopForwarding& operator=(const StopForwarding&) = delete;

    // The caller's signal mask from before, for the program to start with.
    const sigset_t& CallerMask() const { return m_callerMask; }

    // From now on stops go to child (one received before is sent at once); unblocks them here.
    void Track(pid_t child);
    // Blocks the stop signals again and returns once no handler can still signal the child, so
    // that reaping it cannot let a later signal reach a process that took over its number.
    void Untrack();

  private:
    static constexpr int kStopCount = 4;
    sigset_t m_callerMask;
    struct sigaction m_previous[kStopCount];
    bool m_replaced[kStopCount] = {};
    struct sigaction m_previousChild;
    bool m_childReplaced = false;
};

}  // namespace ZYLPosix
