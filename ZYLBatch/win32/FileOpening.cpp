#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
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
std::FILE* OpenRegularFileForReading(const std::string& path, SystemError& error) {
    errno = 0;
    std::FILE* file = OpenFile(path, "rb");
    if (!file) {
        error = ErrnoFailure(errno);
        return nullptr;
    }
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        error = {EINVAL, "not a regular file"};
        std::fclose(file);
        return nullptr;
    }
    return file;
}

// Never a file that is there already.
std::FILE* OpenNewFile(const std::string& path, SystemError& error) {
    errno = 0;
    const int fd = _wopen(PathFromUtf8(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY,
                          _S_IREAD | _S_IWRITE);
    std::FILE* file = fd < 0 ? nullptr : _fdopen(fd, "wb");
    if (!file) {
        error = ErrnoFailure(errno);
        if (fd >= 0) _close(fd);
    }
    return file;
}

}  // namespace ZYLBatch
