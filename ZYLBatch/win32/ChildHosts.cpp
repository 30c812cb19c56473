/*
 * Runs child programs side by side, each writing to its own output file, and reports how they
 * ended. Start adds a process to the running list, and Wait alone takes it out and closes its
 * handle, so the owner has to keep calling Wait. A console event is recorded in two variables
 * shared by the whole process, which wakes a blocked Wait and is read through StopRequest. The
 * constructor resets that shared state, so two objects must not be alive at once.
 */
#include "ChildHosts.h"

#include <windows.h>

#include <atomic>
#include <cstdio>

#include "HostFiles.h"
#include "ZYLWindowsCommandLine.h"

namespace ZYLBatch {

namespace {

// Atomic because Windows calls the console handler on a thread of its own while the runner reads
// the value.
std::atomic<int> g_stopRequest{0};
HANDLE g_stopEvent = nullptr;

BOOL WINAPI OnConsoleEvent(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) {
        return FALSE;
    }
    int none = 0;
    // One is added because CTRL_C_EVENT is 0, which here means no request: Ctrl+C gives 1 and
    // Ctrl+Break gives 2. The exchange succeeds only from 0, so the first event is kept and later
    // ones leave it unchanged.
    g_stopRequest.compare_exchange_strong(none, static_cast<int>(event) + 1);
    if (g_stopEvent) SetEvent(g_stopEvent);
    return TRUE;
}

std::wstring Wide(const std::string& text) {
    return PathFromUtf8(text).wstring();
}

// The TRUE in the attributes makes the handle inheritable, without which a child could not use it
// as a standard stream. Sharing lets others open the output file while a host still writes to it.
HANDLE OpenInheritable(const std::wstring& path, DWORD access, DWORD creation) {
    SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &attributes,
                       creation, FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::string LastErrorText() {
    return "error " + std::to_string(GetLastError());
}

struct Child {
    std::size_t job;
    HANDLE process;
};

}  // namespace

// The job object of the jobs' hosts: when the runner ends, however it ends, the system closes it
// and ends whatever still runs in it. Null when it cannot be had; the hosts then run without that
// guarantee, as the generator does under a host that cannot have one.
HANDLE MakeKillOnCloseJob() {
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (!job) return nullptr;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    // With this limit, closing the last handle to the job object ends every process in it; the
    // system does that closing even when the runner crashes.
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
        CloseHandle(job);
        return nullptr;
    }
    return job;
}

struct ChildHosts::State {
    std::vector<Child> running;
    HANDLE job = MakeKillOnCloseJob();  // never closed by hand: its closing ends the hosts
};

ChildHosts::ChildHosts() : m_state(new State) {
    g_stopRequest = 0;
    // Manual reset and initially unset: once a stop sets it, it stays set, so a stop that arrives
    // between two waits still wakes the next one.
    g_stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

ChildHosts::~ChildHosts() {
    while (!m_state->running.empty()) Wait(1000);
    // The handler goes before the event is closed, so that a late console event finds no closed
    // handle to set.
    SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
    if (g_stopEvent) CloseHandle(g_stopEvent);
    g_stopEvent = nullptr;
}

// Returns false with the cause when the files cannot be opened or the process cannot be created;
// nothing is then added to the running list.
bool ChildHosts::Start(std::size_t job, const std::string& program,
                       const std::vector<std::string>& arguments, const std::string& outputFile,
                       std::string& cause) {
    const std::wstring file = Wide(program);
    std::wstring commandLine = Wide(ZYLWindowsCommandLine::CommandLine(program, arguments));

    HANDLE input = OpenInheritable(L"NUL", GENERIC_READ, OPEN_EXISTING);
    HANDLE output = OpenInheritable(Wide(outputFile), GENERIC_WRITE, CREATE_ALWAYS);
    if (input == INVALID_HANDLE_VALUE || output == INVALID_HANDLE_VALUE) {
        cause = outputFile + ": " + LastErrorText();
        if (input != INVALID_HANDLE_VALUE) CloseHandle(input);
        if (output != INVALID_HANDLE_VALUE) CloseHandle(output);
        return false;
    }
    // Only these two handles are handed down, whatever else is inheritable in this process.
    HANDLE handles[2] = {input, output};
    SIZE_T size = 0;
    // This first call is expected to fail: it only reports how many bytes the list needs.
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::vector<char> storage(size);
    auto list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data());
    bool listed = InitializeProcThreadAttributeList(list, 1, 0, &size) &&
                  UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles,
                                            sizeof handles, nullptr, nullptr);
    STARTUPINFOEXW startup = {};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = input;
    startup.StartupInfo.hStdOutput = output;
    // Errors and normal output share one handle and so land in the same file in the order written.
    startup.StartupInfo.hStdError = output;
    startup.lpAttributeList = listed ? list : nullptr;
    // Suspended until it belongs to the job object, so that nothing it starts escapes the job.
    const DWORD flags = CREATE_SUSPENDED | (listed ? EXTENDED_STARTUPINFO_PRESENT : 0);
    PROCESS_INFORMATION process = {};
    // The command line is passed as a writable buffer because CreateProcessW may change it in
    // place. Inheritance must be on for the handle list to work.
    const BOOL started = CreateProcessW(file.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                        flags, nullptr, nullptr, &startup.StartupInfo, &process);
    // Read before the clean-up calls below, which could replace the last error.
    if (!started) cause = LastErrorText();
    if (listed) DeleteProcThreadAttributeList(list);
    // The child holds its own copies by now, so the runner's can go whether or not the start
    // succeeded.
    CloseHandle(input);
    CloseHandle(output);
    if (!started) return false;
    if (m_state->job) AssignProcessToJobObject(m_state->job, process.hProcess);
    ResumeThread(process.hThread);
    CloseHandle(process.hThread);
    // The process handle stays open here, for Wait to watch and Stop to use.
    m_state->running.push_back({job, process.hProcess});
    return true;
}

// Returns as soon as one host ends, a stop arrives or the time runs out, so the result may be
// empty. A timeout of zero or less only looks.
std::vector<ChildEnd> ChildHosts::Wait(int timeoutMs) {
    std::vector<ChildEnd> ended;
    std::vector<HANDLE> handles;
    for (const Child& child : m_state->running) handles.push_back(child.process);
    // After a stop the event stays set and would end each wait at once, so it is left out and
    // later waits sleep until a host ends.
    if (g_stopRequest == 0 && g_stopEvent) handles.push_back(g_stopEvent);
    if (!handles.empty()) {
        WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), FALSE,
                               timeoutMs > 0 ? static_cast<DWORD>(timeoutMs) : 0);
    }
    // The wait names one handle at most, though several hosts may have ended, so each is asked in
    // turn with a zero timeout.
    for (auto it = m_state->running.begin(); it != m_state->running.end();) {
        if (WaitForSingleObject(it->process, 0) != WAIT_OBJECT_0) {
            ++it;
            continue;
        }
        DWORD code = 0;
        ChildEnd end;
        end.job = it->job;
        if (GetExitCodeProcess(it->process, &code)) end.exitStatus = static_cast<int>(code);
        CloseHandle(it->process);
        ended.push_back(end);
        it = m_state->running.erase(it);
    }
    return ended;
}

void ChildHosts::ForwardStop() {
    // The children share this console and receive its events themselves.
}

// The force flag makes no difference here: the host is terminated either way. It stays in the
// running list until a Wait collects it.
void ChildHosts::Stop(std::size_t job, bool) {
    for (const Child& child : m_state->running) {
        if (child.job == job) TerminateProcess(child.process, STATUS_CONTROL_C_EXIT);
    }
}

std::size_t ChildHosts::Running() const {
    return m_state->running.size();
}

int ChildHosts::StopRequest() const {
    return g_stopRequest;
}

// A wait watches every running host and the stop event in one WaitForMultipleObjects call.
constexpr std::size_t kMostRunning = 63;
// The limit of Windows is 64 handles in one wait: 63 hosts and the stop event fill it exactly.
static_assert(kMostRunning + 1 <= MAXIMUM_WAIT_OBJECTS,
              "one wait must hold every running host and the stop event");

// Start does not check this number; the caller must keep to it.
std::size_t ChildHosts::Capacity() {
    return kMostRunning;
}

// Buffered output is flushed first because ExitProcess does not go through the C runtime's normal
// exit. The request's number is not used, so each kind of stop ends with the same status.
void EndAsStopped(int) {
    std::fflush(nullptr);
    ExitProcess(STATUS_CONTROL_C_EXIT);
}

}  // namespace ZYLBatch
