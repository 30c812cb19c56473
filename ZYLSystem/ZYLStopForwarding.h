// While the caller waits for a program it started, a request to stop the caller goes on to that
// program, so that the program never outlives a stopped caller and can clean up after itself.
//
// POSIX: SIGHUP, SIGINT, SIGQUIT and SIGTERM go on to the program. Once the program has been
// reaped, the caller receives the first such signal as if it arrived then: with the default
// disposition the caller ends by it. A signal that the caller ignores stays ignored, by the caller
// and by the program (nohup keeps working). Also for the time of the wait, an ignored SIGCHLD is
// set to the default, since then the system would reap the program itself and its exit status
// would be lost. Async-signal-safe: the handler only reads and writes lock-free atomics and calls
// kill. One forwarding at a time per process.
//
// Windows: the program shares the caller's console, whose Ctrl+C, Ctrl+Break and closing reach it
// by themselves, and it belongs to the kill-on-close job object of ZYLProcessStart.h: there is
// nothing to forward, and the object only marks the wait.
#pragma once

#include <memory>

namespace ZYLSystem {

struct StartedProgram;

class StopForwarding {
  public:
    // POSIX: blocks the stop signals in this thread and installs the forwarding.
    StopForwarding();
    // Restores the dispositions and the mask, then delivers the stop that was received, if any.
    ~StopForwarding();
    StopForwarding(const StopForwarding&) = delete;
    StopForwarding& operator=(const StopForwarding&) = delete;

    // From now on stops go to the program (one received before is sent at once); unblocks them
    // in this thread. StartProgram calls it for a start that names this forwarding.
    void Track(const StartedProgram& program);
    // Blocks the stop signals again and returns once no handler can still signal the program, so
    // that reaping it cannot let a later signal reach a process that took over its number.
    void Untrack();

    // POSIX: the caller's signal mask from before (a sigset_t), for the program to start with.
    const void* CallerMask() const;

  private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace ZYLSystem
