#include "runner/HostProcesses.h"

#include <windows.h>

#include <atomic>
#include <cstdio>

#include "ZYLCoverage.h"
#include "runner/HostStart.h"

namespace ZYLBatch {

namespace {

std::atomic<int> g_stopRequest{0};
HANDLE g_stopEvent = nullptr;

BOOL WINAPI OnConsoleEvent(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) {
        return FALSE;
    }
    int none = 0;
    g_stopRequest.compare_exchange_strong(none, static_cast<int>(event) + 1);
    if (g_stopEvent) SetEvent(g_stopEvent);
    return TRUE;
}

struct Child {
    std::size_t job;
    ZYLSystem::StartedProgram program;
    // Ended by this runner: its exit code is the one the runner gave it, not the host's own.
    bool terminated = false;
};

}  // namespace

struct HostProcesses::State {
    std::vector<Child> running;
};

HostProcesses::HostProcesses() : m_state(new State) {
    g_stopRequest = 0;
    g_stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

HostProcesses::~HostProcesses() {
    while (!m_state->running.empty()) Wait(1000);
    SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
    if (g_stopEvent) CloseHandle(g_stopEvent);
    g_stopEvent = nullptr;
}

bool HostProcesses::Start(std::size_t job, const std::string& program,
                          const std::vector<std::string>& arguments, const std::string& outputFile,
                          SystemError& error, SystemError& noRoom) {
    ZYLSystem::StartedProgram started;
    if (!StartChildHost(program, arguments, outputFile, started, error, noRoom)) return false;
    m_state->running.push_back({job, started, false});
    return true;
}

std::vector<ChildEnd> HostProcesses::Wait(int timeoutMs) {
    std::vector<ChildEnd> ended;
    std::vector<HANDLE> handles;
    for (const Child& child : m_state->running) {
        handles.push_back(reinterpret_cast<HANDLE>(child.program.process));
    }
    if (g_stopRequest == 0 && g_stopEvent) handles.push_back(g_stopEvent);
    if (!handles.empty()) {
        WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), FALSE,
                               timeoutMs > 0 ? static_cast<DWORD>(timeoutMs) : 0);
    }
    for (auto it = m_state->running.begin(); it != m_state->running.end();) {
        ZYLSystem::ProgramEnd programEnd;
        if (!ZYLSystem::ProgramEnded(it->program, programEnd)) {
            ++it;
            continue;
        }
        ChildEnd end;
        end.job = it->job;
        if (programEnd.known && !it->terminated) end.exitStatus = programEnd.exitStatus;
        ended.push_back(end);
        it = m_state->running.erase(it);
    }
    return ended;
}

void HostProcesses::ForwardStop() {
    // The children share this console and receive its events themselves.
}

void HostProcesses::Stop(std::size_t job, bool) {
    for (Child& child : m_state->running) {
        // A host that has ended already cannot be terminated, and keeps the status it exited with.
        if (child.job == job && TerminateProcess(reinterpret_cast<HANDLE>(child.program.process),
                                                 STATUS_CONTROL_C_EXIT)) {
            child.terminated = true;
        }
    }
}

std::size_t HostProcesses::Running() const {
    return m_state->running.size();
}

int HostProcesses::StopRequest() const {
    return g_stopRequest;
}

// A wait watches every running host and the stop event in one WaitForMultipleObjects call.
constexpr std::size_t kMostRunning = 63;
static_assert(kMostRunning + 1 <= MAXIMUM_WAIT_OBJECTS,
              "one wait must hold every running host and the stop event");

std::size_t HostProcesses::Capacity() {
    return kMostRunning;
}

void EndAsStopped(int) {
    std::fflush(nullptr);
    // ExitProcess runs none of the C runtime's handlers at exit.
    ZYLSystem::WriteCoverageBeforeOwnEnd();
    ExitProcess(STATUS_CONTROL_C_EXIT);
}

}  // namespace ZYLBatch
