#include "runner/HostProcesses.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "ZYLCoverage.h"
#include "runner/HostStart.h"

namespace ZYLBatch {

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The self-pipe: a signal handler writes a byte, so that a wait in poll() wakes for a child's end
// or a stop without any race between looking at the flags and starting to wait.
int g_wakeRead = -1;
int g_wakeWrite = -1;
volatile sig_atomic_t g_stopRequest = 0;

void Wake() {
    const int saved = errno;
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = write(g_wakeWrite, &byte, 1);
    errno = saved;
}

void OnStop(int signal) {
    if (g_stopRequest == 0) g_stopRequest = signal;
    Wake();
}

void OnChild(int) {
    Wake();
}

struct Child {
    std::size_t job;
    ZYLSystem::StartedProgram program;
};

}  // namespace

struct HostProcesses::State {
    std::vector<Child> running;
    bool stopSeen = false;  // a wait answers early for a stop only once
    struct sigaction previous[sizeof kStopSignals / sizeof kStopSignals[0] + 1];
};

HostProcesses::HostProcesses() : m_state(new State) {
    int wake[2];
    if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) == 0) {
        g_wakeRead = wake[0];
        g_wakeWrite = wake[1];
    }
    g_stopRequest = 0;
    // SA_RESTART: a write that blocks behind a slow reader (the logs, the report) goes on when a
    // child ends or a stop arrives, instead of failing with EINTR.
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = OnStop;
    action.sa_flags = SA_RESTART;
    std::size_t slot = 0;
    for (int signal : kStopSignals) {
        struct sigaction& previous = m_state->previous[slot++];
        sigaction(signal, nullptr, &previous);
        // A stop signal that the run was started with ignored (nohup) stays ignored: it neither
        // stops the run nor reaches the jobs.
        if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
    }
    action.sa_handler = OnChild;
    action.sa_flags = SA_RESTART | SA_NOCLDSTOP;
    sigaction(SIGCHLD, &action, &m_state->previous[slot]);
}

HostProcesses::~HostProcesses() {
    // Whatever still runs is waited for: no child outlives the run.
    ForwardStop();
    while (!m_state->running.empty()) Wait(1000);
    std::size_t slot = 0;
    for (int signal : kStopSignals) sigaction(signal, &m_state->previous[slot++], nullptr);
    sigaction(SIGCHLD, &m_state->previous[slot], nullptr);
    close(g_wakeRead);
    close(g_wakeWrite);
    g_wakeRead = g_wakeWrite = -1;
}

bool HostProcesses::Start(std::size_t job, const std::string& program,
                          const std::vector<std::string>& arguments, const std::string& outputFile,
                          SystemError& error, SystemError& noRoom) {
    ZYLSystem::StartedProgram started;
    if (!StartChildHost(program, arguments, outputFile, started, error, noRoom)) return false;
    m_state->running.push_back({job, started});
    return true;
}

std::vector<ChildEnd> HostProcesses::Wait(int timeoutMs) {
    std::vector<ChildEnd> ended;
    for (;;) {
        for (auto it = m_state->running.begin(); it != m_state->running.end();) {
            ZYLSystem::ProgramEnd programEnd;
            if (ZYLSystem::ProgramEnded(it->program, programEnd)) {
                ChildEnd end;
                end.job = it->job;
                if (programEnd.known && programEnd.signal == 0) {
                    end.exitStatus = programEnd.exitStatus;
                }
                end.signal = programEnd.signal;
                ended.push_back(end);
                it = m_state->running.erase(it);
            } else {
                ++it;
            }
        }
        if (g_stopRequest != 0 && !m_state->stopSeen) {
            m_state->stopSeen = true;
            return ended;
        }
        if (!ended.empty() || timeoutMs <= 0 || m_state->running.empty()) return ended;
        pollfd wake{g_wakeRead, POLLIN, 0};
        const int ready = poll(&wake, 1, timeoutMs);
        char drain[64];
        while (read(g_wakeRead, drain, sizeof drain) > 0) {
        }
        if (ready == 0) timeoutMs = 0;  // one more look, then answer
    }
}

void HostProcesses::ForwardStop() {
    const int signal = g_stopRequest != 0 ? static_cast<int>(g_stopRequest) : SIGTERM;
    for (const Child& child : m_state->running) {
        kill(static_cast<pid_t>(child.program.id), signal);
    }
}

void HostProcesses::Stop(std::size_t job, bool force) {
    for (const Child& child : m_state->running) {
        if (child.job == job) kill(static_cast<pid_t>(child.program.id), force ? SIGKILL : SIGTERM);
    }
}

std::size_t HostProcesses::Running() const {
    return m_state->running.size();
}

int HostProcesses::StopRequest() const {
    return g_stopRequest;
}

std::size_t HostProcesses::Capacity() {
    return std::numeric_limits<std::size_t>::max();
}

void EndAsStopped(int request) {
    std::fflush(nullptr);
    signal(request, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, request);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ZYLSystem::WriteCoverageBeforeOwnEnd();
    raise(request);
    _exit(128 + request);
}

}  // namespace ZYLBatch
