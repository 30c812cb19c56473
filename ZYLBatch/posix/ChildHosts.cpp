#include "ChildHosts.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "ZYLChildEnvironment.h"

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

// Closes every descriptor from 3 up in the child.
int CloseInheritedDescriptors(posix_spawn_file_actions_t* actions) {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    return posix_spawn_file_actions_addclosefrom_np(actions, 3);
#else
    DIR* fds = opendir("/proc/self/fd");
    if (!fds) return errno;
    const int own = dirfd(fds);
    int result = 0;
    while (dirent* entry = readdir(fds)) {
        const int fd = std::atoi(entry->d_name);
        if (fd > 2 && fd != own && result == 0)
            result = posix_spawn_file_actions_addclose(actions, fd);
    }
    closedir(fds);
    return result;
#endif
}

struct Child {
    std::size_t job;
    pid_t pid;
};

}  // namespace

struct ChildHosts::State {
    std::vector<Child> running;
    bool stopSeen = false;  // a wait answers early for a stop only once
    struct sigaction previous[sizeof kStopSignals / sizeof kStopSignals[0] + 1];
};

ChildHosts::ChildHosts() : m_state(new State) {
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

ChildHosts::~ChildHosts() {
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

bool ChildHosts::Start(std::size_t job, const std::string& program,
                       const std::vector<std::string>& arguments, const std::string& outputFile,
                       std::string& cause) {
    std::vector<std::string> texts{program};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The child starts with an empty mask and SIGCHLD and SIGPIPE at their defaults. The stop
    // signals that the run catches are reset by the exec itself; those it was started with
    // ignored stay ignored in the child.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGCHLD);
    sigaddset(&defaults, SIGPIPE);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    int result = posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (result == 0) {
        result = posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(),
                                                  O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    if (result == 0) result = posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (result == 0) result = CloseInheritedDescriptors(&actions);
    pid_t pid = -1;
    if (result == 0) {
        // The child ends with the run, even one killed by SIGKILL: this thread starts and waits.
        const ZYLSystem::ChildEnvironment environment(true);
        result = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(),
                             environment.Get());
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) {
        cause = std::strerror(result);
        return false;
    }
    m_state->running.push_back({job, pid});
    return true;
}

std::vector<ChildEnd> ChildHosts::Wait(int timeoutMs) {
    std::vector<ChildEnd> ended;
    for (;;) {
        for (auto it = m_state->running.begin(); it != m_state->running.end();) {
            int status = 0;
            const pid_t waited = waitpid(it->pid, &status, WNOHANG);
            if (waited == it->pid || (waited < 0 && errno == ECHILD)) {
                ChildEnd end;
                end.job = it->job;
                if (waited == it->pid && WIFEXITED(status)) end.exitStatus = WEXITSTATUS(status);
                if (waited == it->pid && WIFSIGNALED(status)) end.signal = WTERMSIG(status);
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

void ChildHosts::ForwardStop() {
    const int signal = g_stopRequest != 0 ? static_cast<int>(g_stopRequest) : SIGTERM;
    for (const Child& child : m_state->running) kill(child.pid, signal);
}

void ChildHosts::Stop(std::size_t job, bool force) {
    for (const Child& child : m_state->running) {
        if (child.job == job) kill(child.pid, force ? SIGKILL : SIGTERM);
    }
}

std::size_t ChildHosts::Running() const {
    return m_state->running.size();
}

int ChildHosts::StopRequest() const {
    return g_stopRequest;
}

std::size_t ChildHosts::Capacity() {
    return std::numeric_limits<std::size_t>::max();
}

void EndAsStopped(int request) {
    std::fflush(nullptr);
    signal(request, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, request);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(request);
    _exit(128 + request);
}

}  // namespace ZYLBatch
