#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "JobLibrary.h"
#include "ProgramPath.h"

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

std::string DefaultJobLibraryPath() {
    const std::string self = ProgramPath();
    if (self.empty()) return {};
    const fs::path program(self);
    std::error_code error;
    const fs::path bin = program.parent_path();
    const fs::path installed =
        (bin / ".." / ZYL_INSTALL_LIBDIR / ZYL_JOB_LIBRARY_FILE_NAME).lexically_normal();
    // The build tree always uses lib/; an install may use another library directory.
    const fs::path built = (bin / ".." / "lib" / ZYL_JOB_LIBRARY_FILE_NAME).lexically_normal();
    if (!fs::exists(installed, error) && fs::exists(built, error)) return built.string();
    return installed.string();
}

}  // namespace ZYLBatch
