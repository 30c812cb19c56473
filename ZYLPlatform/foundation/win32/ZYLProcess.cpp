// Program start with CreateProcessW: no shell, no search along PATH, and only the three standard
// handles handed down, as on POSIX, where only descriptors 0 to 2 are inherited. Every program
// started ends with its caller (ZYLStopForwarding.h); it shares the console and its process
// group, so Ctrl+C and Ctrl+Break reach it too.
#include <windows.h>

#include <string>
#include <vector>

#include "ZYLStopForwarding.h"
#include "ZYLSystemPath.h"
#include "ZYLUtfText.h"
#include "foundation/ZYLCommandLine.h"
#include "platform/ZYLFoundation.h"

namespace {

bool IsFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(ZYLSystem::SystemPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The program followed by ".exe" when its file name has no extension, and nothing else; empty when
// that is not a file.
std::wstring ResolveProgram(const char* program) {
    std::wstring path = ZYLSystem::WideFromUtf8(program);
    const std::size_t separator = path.find_last_of(L"\\/");
    if (path.find(L'.', separator == std::wstring::npos ? 0 : separator + 1) ==
        std::wstring::npos) {
        path += L".exe";
    }
    if (IsFile(path)) return path;
    return std::wstring();
}

// Inheritable copies of the standard handles that are open, for the new process only.
class StandardHandles {
  public:
    StandardHandles() {
        const DWORD which[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
        for (int i = 0; i < 3; ++i) {
            HANDLE handle = GetStdHandle(which[i]);
            HANDLE copy = nullptr;
            if (handle && handle != INVALID_HANDLE_VALUE &&
                DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE,
                                DUPLICATE_SAME_ACCESS)) {
                m_slots[i] = copy;
                m_copies.push_back(copy);
            }
        }
    }
    ~StandardHandles() {
        for (HANDLE copy : m_copies) CloseHandle(copy);
    }
    StandardHandles(const StandardHandles&) = delete;
    StandardHandles& operator=(const StandardHandles&) = delete;

    HANDLE Input() const { return m_slots[0]; }
    HANDLE Output() const { return m_slots[1]; }
    HANDLE Error() const { return m_slots[2]; }
    std::vector<HANDLE>& Copies() { return m_copies; }

  private:
    HANDLE m_slots[3] = {nullptr, nullptr, nullptr};
    std::vector<HANDLE> m_copies;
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

}  // namespace

int ZYLStartProcess(const char* iProgram, const char** iArgv, int iWait, int* oExitStatus,
                    int* oSignal) {
    if (!iProgram || !*iProgram) return -1;
    const std::wstring program = ResolveProgram(iProgram);
    if (program.empty()) return -1;
    std::wstring commandLine = ZYLSystem::WideFromUtf8(ZYLCommandLine::ForProgram(iProgram, iArgv));

    StandardHandles standard;
    InheritanceList inheritance(standard.Copies());
    STARTUPINFOEXW startup = {};
    startup.StartupInfo.cb = sizeof startup;
    BOOL inherit = FALSE;
    // Suspended until it belongs to the job, so that it cannot start a process outside it first.
    // No CREATE_NEW_PROCESS_GROUP: console control events reach it with its caller.
    DWORD flags = CREATE_SUSPENDED;
    if (inheritance.Get()) {
        startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
        startup.StartupInfo.hStdInput = standard.Input();
        startup.StartupInfo.hStdOutput = standard.Output();
        startup.StartupInfo.hStdError = standard.Error();
        startup.lpAttributeList = inheritance.Get();
        inherit = TRUE;
        flags |= EXTENDED_STARTUPINFO_PRESENT;
    }

    // The program is named apart from the command line, so a path with blanks is not searched for
    // piece by piece, and PATH is never looked at.
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(ZYLSystem::SystemPath(program).c_str(), commandLine.data(), nullptr,
                        nullptr, inherit, flags, nullptr, nullptr, &startup.StartupInfo,
                        &process)) {
        return -1;
    }
    ZYLWin32::EndWithTheCaller(process.hProcess);
    ResumeThread(process.hThread);
    CloseHandle(process.hThread);

    int answer = 0;
    if (iWait) {
        DWORD exitCode = 0;
        if (WaitForSingleObject(process.hProcess, INFINITE) != WAIT_OBJECT_0 ||
            !GetExitCodeProcess(process.hProcess, &exitCode)) {
            answer = -1;
        }
        if (oExitStatus) *oExitStatus = static_cast<int>(exitCode);
        if (oSignal) *oSignal = 0;
    } else {
        if (oExitStatus) *oExitStatus = static_cast<int>(process.dwProcessId);
        if (oSignal) *oSignal = 0;
    }
    CloseHandle(process.hProcess);
    return answer;
}
