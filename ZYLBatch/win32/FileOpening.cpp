#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "HostFiles.h"

namespace ZYLBatch {

// The W form: a narrow path would go through the code page.
std::FILE* OpenFile(const std::string& path, const char* mode) {
    const std::wstring wideMode(mode, mode + std::strlen(mode));
    return _wfopen(PathFromUtf8(path).c_str(), wideMode.c_str());
}

// Opening a pipe or a device (NUL, CON) does not wait; what was opened is then judged by its type.
std::FILE* OpenRegularFileForReading(const std::string& path, std::string& cause) {
    errno = 0;
    std::FILE* file = OpenFile(path, "rb");
    if (!file) {
        cause = errno != 0 ? std::strerror(errno) : "unknown error";
        return nullptr;
    }
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        cause = "not a regular file";
        std::fclose(file);
        return nullptr;
    }
    return file;
}

}  // namespace ZYLBatch
