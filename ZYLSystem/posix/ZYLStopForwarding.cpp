/*
 * Stop signals that reach this process while a child program runs are passed on to the child, and
 * the first of them is raised again here at destruction. The constructor blocks the stops and
 * installs the handler, Track publishes the child and unblocks, Untrack blocks again and withdraws
 * the child, and the destructor restores what was there before. The handler shares process-wide
 * atomics with these methods, so two objects must not be in use at once.
 */
#include "ZYLStopForwarding.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "ZYLCoverage.h"
#include "ZYLProcessStart.h"

namespace ZYLSystem {

namespace {

constexpr int kStops[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

std::atomic<pid_t> g_child{0};
std::atomic<int> g_received{0};  // the first stop signal received, 0 for none
// Handlers now running, in whichever thread; Untrack waits for 0.
std::atomic<int> g_inHandler{0};
static_assert(std::atomic<pid_t>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the signal handler needs lock-free atomics");

extern "C" void ForwardStop(int signalNumber) {
    const int savedErrno = errno;
    // Counted before g_child is read, so that once Untrack has cleared the child and seen 0 here,
    // no handler still holds the old process number.
    g_inHandler.fetch_add(1);
    int none = 0;
    // Succeeds only from 0: SIGINT followed by SIGTERM leaves SIGINT here, though both are
    // forwarded.
    g_received.compare_exchange_strong(none, signalNumber);
    const pid_t child = g_child.load();
    if (child > 0) kill(child, signalNumber);
    g_inHandler.fetch_sub(1);
    errno = savedErrno;
}

sigset_t StopSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int signalNumber : kStops) sigaddset(&set, signalNumber);
    return set;
}

}  // namespace

struct StopForwarding::State {
    // Must equal the number of entries in kStops, which the loops index alongside these arrays.
    static constexpr int kStopCount = 4;
    sigset_t callerMask;
    struct sigaction previous[State::kStopCount];
    bool replaced[State::kStopCount] = {};
    struct sigaction previousChild;
    bool childReplaced = false;
};

StopForwarding::StopForwarding() : m_state(new State) {
    State& s = *m_state;
    const sigset_t stops = StopSet();
    pthread_sigmask(SIG_BLOCK, &stops, &s.callerMask);
    g_received.store(0);
    g_child.store(0);

    struct sigaction forward {};
    forward.sa_handler = ForwardStop;
    forward.sa_flags = SA_RESTART;
    sigfillset(&forward.sa_mask);
    for (int i = 0; i < State::kStopCount; ++i) {
        if (sigaction(kStops[i], nullptr, &s.previous[i]) != 0) continue;
        // An ignored stop stays ignored, as SIGHUP under nohup.
        if (!(s.previous[i].sa_flags & SA_SIGINFO) && s.previous[i].sa_handler == SIG_IGN) {
            continue;
        }
        s.replaced[i] = sigaction(kStops[i], &forward, nullptr) == 0;
    }

    if (sigaction(SIGCHLD, nullptr, &s.previousChild) == 0) {
        const bool ignored =
            !(s.previousChild.sa_flags & SA_SIGINFO) && s.previousChild.sa_handler == SIG_IGN;
        // Either setting makes the system discard an ended child's status, leaving nothing to wait
        // for.
        if (ignored || (s.previousChild.sa_flags & SA_NOCLDWAIT)) {
            struct sigaction standard {};
            standard.sa_handler = SIG_DFL;
            sigemptyset(&standard.sa_mask);
            s.childReplaced = sigaction(SIGCHLD, &standard, nullptr) == 0;
        }
    }
}

void StopForwarding::Track(const StartedProgram& program) {
    const pid_t child = static_cast<pid_t>(program.id);
    // Stored before g_received is read, the reverse of the handler's order, so a stop cannot slip
    // between the two; at worst it is sent twice.
    g_child.store(child);
    // A stop that another thread took before the child was known.
    if (const int received = g_received.load()) kill(child, received);
    pthread_sigmask(SIG_SETMASK, &m_state->callerMask, nullptr);
}

void StopForwarding::Untrack() {
    const sigset_t stops = StopSet();
    // The stops stay blocked in this thread until the destructor restores the mask.
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    g_child.store(0);
    while (g_inHandler.load() != 0) sched_yield();
}

StopForwarding::~StopForwarding() {
    State& s = *m_state;
    Untrack();
    for (int i = 0; i < State::kStopCount; ++i) {
        if (s.replaced[i]) sigaction(kStops[i], &s.previous[i], nullptr);
    }
    if (s.childReplaced) sigaction(SIGCHLD, &s.previousChild, nullptr);
    const int received = g_received.exchange(0);
    // Pending while blocked, it is delivered when the caller's mask comes back: with the default
    // disposition the caller ends here, by that signal.
    if (received != 0) {
        WriteCoverageBeforeOwnEnd();
        raise(received);
    }
    pthread_sigmask(SIG_SETMASK, &s.callerMask, nullptr);
}

const void* StopForwarding::CallerMask() const {
    return &m_state->callerMask;
}

}  // namespace ZYLSystem
