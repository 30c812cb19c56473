#include <dlfcn.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#include "job/JobLibrary.h"

namespace ZYLBatch {

namespace fs = std::filesystem;

JobLibrary::~JobLibrary() {
    if (m_handle) dlclose(m_handle);
}

bool JobLibrary::Load(const std::string& path, SystemError& failure) {
    // A name without a slash would make dlopen search the library path: FILE means this file.
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    const std::string file = error ? path : absolute.string();
    m_handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_handle) return true;
    // dlerror has words but no code; ENOEXEC stands for it.
    const char* message = dlerror();
    std::string cause = message ? message : "unknown error";
    // dlerror names the file first; the caller names it already.
    const std::string prefix = file + ": ";
    if (cause.compare(0, prefix.size(), prefix) == 0) cause.erase(0, prefix.size());
    failure = ZYLSystem::ErrnoInWords(ENOEXEC, cause);
    return false;
}

JobLibrary::AnyFunction JobLibrary::Find(const char* name) const {
    if (!m_handle) return nullptr;
    return reinterpret_cast<AnyFunction>(dlsym(m_handle, name));
}

}  // namespace ZYLBatch
