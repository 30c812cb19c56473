#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "JobLibrary.h"

namespace ZYLBatch {

namespace fs = std::filesystem;

JobLibrary::~JobLibrary() {
    if (m_handle) dlclose(m_handle);
}

bool JobLibrary::Load(const std::string& path, std::string& cause) {
    // A name without a slash would make dlopen search the library path: FILE means this file.
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    const std::string file = error ? path : absolute.string();
    m_handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_handle) return true;
    const char* message = dlerror();
    cause = message ? message : "unknown error";
    // dlerror names the file first; the caller names it already.
    const std::string prefix = file + ": ";
    if (cause.compare(0, prefix.size(), prefix) == 0) cause.erase(0, prefix.size());
    return false;
}

JobLibrary::AnyFunction JobLibrary::Find(const char* name) const {
    if (!m_handle) return nullptr;
    return reinterpret_cast<AnyFunction>(dlsym(m_handle, name));
}

}  // namespace ZYLBatch
