// CreateProcessW: the program named apart from its command line, so that a path with blanks is not
// searched for piece by piece and PATH is never looked at; only the chosen standard handles
// inherited, by an inherited-handle list; suspended until it belongs to the kill-on-close job
// object, so that nothing it starts escapes the job. No CREATE_NEW_PROCESS_GROUP: console control
// events reach it with its caller.
#include "ZYLProcessStart.h"

#include <windows.h>

#include <string>
#include <vector>

#include "ZYLStopForwarding.h"
#include "ZYLSystemPath.h"
#include "ZYLUtfText.h"
#include "ZYLWindowsCommandLine.h"
#include "ZYLWindowsProcess.h"

namespace ZYLSystem {

namespace {

// The job object that every started program joins, made once and never closed: the system closes
// it when this process ends, and then ends whatever still runs in it. Null when it cannot be had;
// the program then runs without that guarantee (a job of the caller's own that forbids it).
HANDLE KillOnCloseJob() {
    static const HANDLE job = [] {
        HANDLE made = CreateJobObjectW(nullptr, nullptr);
        if (!made) return HANDLE{};
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (!SetInformationJobObject(made, JobObjectExtendedLimitInformation, &limits,
                                     sizeof limits)) {
            CloseHandle(made);
            return HANDLE{};
        }
        return made;
    }();
    return job;
}

// Inheritable handles for the three standard streams, for the new process only.
class ChosenHandles {
  public:
    ~ChosenHandles() {
        for (HANDLE handle : m_owned) CloseHandle(handle);
    }

    // Null when the stream cannot be had, with the failure kept.
    HANDLE Choose(const StreamChoice& choice, DWORD standard, bool forInput) {
        switch (choice.kind) {
            case StreamChoice::Kind::inherited:
                return Copy(GetStdHandle(standard));
            case StreamChoice::Kind::nullDevice:
                return Open(L"NUL", forInput ? GENERIC_READ : GENERIC_WRITE, OPEN_EXISTING, "NUL");
            case StreamChoice::Kind::file:
                return Open(SystemPath(WideFromUtf8(choice.path)), GENERIC_WRITE, CREATE_ALWAYS,
                            choice.path);
            case StreamChoice::Kind::sameAsOutput:
                return m_output;
            case StreamChoice::Kind::handle:
                return Copy(reinterpret_cast<HANDLE>(choice.handle));
        }
        return nullptr;
    }

    void SetOutput(HANDLE output) { m_output = output; }
    std::vector<HANDLE>& Owned() { return m_owned; }
    const SystemError& Failure() const { return m_failure; }

  private:
    HANDLE Copy(HANDLE handle) {
        HANDLE copy = nullptr;
        if (!handle || handle == INVALID_HANDLE_VALUE ||
            !DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE,
                             DUPLICATE_SAME_ACCESS)) {
            return nullptr;  // a stream this process has not: the program has none either
        }
        m_owned.push_back(copy);
        return copy;
    }

    HANDLE Open(const std::wstring& path, DWORD access, DWORD creation, const std::string& shown) {
        SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE opened = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    &attributes, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (opened == INVALID_HANDLE_VALUE) {
            if (!m_failure) {
                m_failure = LastSystemError();
                m_failure.text = shown + ": " + m_failure.text;
            }
            return nullptr;
        }
        m_owned.push_back(opened);
        return opened;
    }

    std::vector<HANDLE> m_owned;
    HANDLE m_output = nullptr;
    SystemError m_failure;
};

// The list that restricts inheritance to the given handles.
class InheritanceList {
  public:
    explicit InheritanceList(std::vector<HANDLE>& handles) {
        if (handles.empty()) return;
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        m_storage.resize(size);
        auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(m_storage.data());
        if (!InitializeProcThreadAttributeList(list, 1, 0, &size)) return;
        if (!UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles.data(),
                                       handles.size() * sizeof(HANDLE), nullptr, nullptr)) {
            DeleteProcThreadAttributeList(list);
            return;
        }
        m_list = list;
    }
    ~InheritanceList() {
        if (m_list) DeleteProcThreadAttributeList(m_list);
    }
    InheritanceList(const InheritanceList&) = delete;
    InheritanceList& operator=(const InheritanceList&) = delete;

    LPPROC_THREAD_ATTRIBUTE_LIST Get() const { return m_list; }

  private:
    std::vector<char> m_storage;
    LPPROC_THREAD_ATTRIBUTE_LIST m_list = nullptr;
};

// The program's name by the rule Windows reads it with, the arguments by theirs.
std::string QuotedLine(const ProgramStart& start) {
    if (!start.commandLine.empty()) return start.commandLine;
    if (start.arguments.empty()) return ZYLWindowsCommandLine::QuoteProgram(start.program);
    return ZYLWindowsCommandLine::CommandLine(
        start.arguments.front(),
        std::vector<std::string>(start.arguments.begin() + 1, start.arguments.end()));
}

ProgramEnd EndOf(HANDLE process) {
    ProgramEnd end;
    DWORD exitCode = 0;
    if (GetExitCodeProcess(process, &exitCode)) {
        end.known = true;
        end.exitStatus = static_cast<int>(exitCode);
    }
    return end;
}

}  // namespace

SystemError StartProgram(const ProgramStart& start, StartedProgram& started) {
    std::wstring commandLine = WideFromUtf8(QuotedLine(start));
    ChosenHandles chosen;
    HANDLE input = chosen.Choose(start.input, STD_INPUT_HANDLE, true);
    HANDLE output = chosen.Choose(start.output, STD_OUTPUT_HANDLE, false);
    chosen.SetOutput(output);
    HANDLE error = chosen.Choose(start.error, STD_ERROR_HANDLE, false);
    if (chosen.Failure()) return chosen.Failure();

    InheritanceList inheritance(chosen.Owned());
    STARTUPINFOEXW startup = {};
    startup.StartupInfo.cb = sizeof startup;
    BOOL inherit = FALSE;
    DWORD flags = CREATE_SUSPENDED;
    if (inheritance.Get()) {
        startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
        startup.StartupInfo.hStdInput = input;
        startup.StartupInfo.hStdOutput = output;
        startup.StartupInfo.hStdError = error;
        startup.lpAttributeList = inheritance.Get();
        inherit = TRUE;
        flags |= EXTENDED_STARTUPINFO_PRESENT;
    }
    PROCESS_INFORMATION process = {};
    const std::wstring program = SystemPath(WideFromUtf8(start.program));
    if (!CreateProcessLaidOut(program.c_str(), commandLine.data(), inherit, flags,
                              &startup.StartupInfo, &process)) {
        return ErrorFromWindows(GetLastError(), start.program);
    }
    if (HANDLE job = KillOnCloseJob()) AssignProcessToJobObject(job, process.hProcess);
    ResumeThread(process.hThread);
    CloseHandle(process.hThread);
    started.id = static_cast<long long>(process.dwProcessId);
    started.process = reinterpret_cast<std::intptr_t>(process.hProcess);
    if (start.forwarding) start.forwarding->Track(started);
    return {};
}

ProgramEnd WaitForProgram(StartedProgram& started, StopForwarding* forwarding) {
    HANDLE process = reinterpret_cast<HANDLE>(started.process);
    ProgramEnd end;
    if (process && WaitForSingleObject(process, INFINITE) == WAIT_OBJECT_0) end = EndOf(process);
    if (forwarding) forwarding->Untrack();
    ReleaseProgram(started);
    return end;
}

bool ProgramEnded(StartedProgram& started, ProgramEnd& end) {
    HANDLE process = reinterpret_cast<HANDLE>(started.process);
    if (process && WaitForSingleObject(process, 0) != WAIT_OBJECT_0) return false;
    end = process ? EndOf(process) : ProgramEnd{};
    ReleaseProgram(started);
    return true;
}

void ReleaseProgram(StartedProgram& started) {
    if (started.process) CloseHandle(reinterpret_cast<HANDLE>(started.process));
    started.process = 0;
    started.id = -1;
}

}  // namespace ZYLSystem
