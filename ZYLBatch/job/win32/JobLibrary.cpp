/*
 * Loads the job library on Windows, finds its functions by name and frees it when the object is
 * destroyed, after which pointers from Find must not be called.
 */
#include <windows.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "HostFiles.h"
#include "ZYLSystemError.h"
#include "job/JobLibrary.h"

namespace ZYLBatch {

namespace fs = std::filesystem;

JobLibrary::~JobLibrary() {
    if (m_handle) FreeLibrary(static_cast<HMODULE>(m_handle));
}

bool JobLibrary::Load(const std::string& path, SystemError& failure) {
    std::error_code error;
    // The altered search path used below needs an absolute path.
    fs::path file = fs::absolute(PathFromUtf8(path), error);
    if (error) file = PathFromUtf8(path);
    // The library's own directory is searched for the DLLs it needs.
    const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS);
    HMODULE module = LoadLibraryExW(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    // The code is read before the error mode is restored, since a later system call may overwrite
    // it.
    const DWORD code = GetLastError();
    SetErrorMode(previousMode);
    if (!module) {
        failure = ZYLSystem::ErrorFromWindows(code, path);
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
