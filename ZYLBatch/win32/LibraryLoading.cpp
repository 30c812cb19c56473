/*
 * Loads a job's library into the process, finds its functions by name and unloads it on
 * destruction. Load stores the module handle that Find and the destructor then use, so Find gives
 * null before a successful Load, and function pointers must not be called once the object is gone.
 * A failed load leaves the handle untouched and hands back the system's reason as one line.
 */
#include <windows.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "HostFiles.h"
#include "JobLibrary.h"
#include "ZYLUtfText.h"

namespace ZYLBatch {

namespace fs = std::filesystem;

namespace {

std::string SystemMessage(DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length ? std::wstring(buffer, length) : std::wstring();
    if (buffer) LocalFree(buffer);
    // The message ends with a line break; the host's error is one line.
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) {
        text.pop_back();
    }
    // A code without a system text still yields a cause, such as "error 1234".
    if (text.empty()) return "error " + std::to_string(code);
    return ZYLSystem::Utf8FromWide(text);
}

}  // namespace

JobLibrary::~JobLibrary() {
    if (m_handle) FreeLibrary(static_cast<HMODULE>(m_handle));
}

bool JobLibrary::Load(const std::string& path, std::string& cause) {
    std::error_code error;
    // LOAD_WITH_ALTERED_SEARCH_PATH needs an absolute path.
    fs::path file = fs::absolute(PathFromUtf8(path), error);
    if (error) file = PathFromUtf8(path);
    // The library's own directory is searched for the DLLs it needs.
    const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS);
    HMODULE module = LoadLibraryExW(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    // Read before SetErrorMode, which could replace the code.
    const DWORD code = GetLastError();
    SetErrorMode(previousMode);
    if (!module) {
        cause = SystemMessage(code);
        return false;
    }
    m_handle = module;
    return true;
}

JobLibrary::AnyFunction JobLibrary::Find(const char* name) const {
    if (!m_handle) return nullptr;
    return reinterpret_cast<AnyFunction>(GetProcAddress(static_cast<HMODULE>(m_handle), name));
}

}  // namespace ZYLBatch
