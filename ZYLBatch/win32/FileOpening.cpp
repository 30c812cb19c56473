#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "FileOpening.h"
#include "HostPaths.h"
#include "ZYLSystemPath.h"
#include "ZYLUtfText.h"

namespace ZYLBatch {

namespace {

// How a C mode opens a file: the access, what happens to a file there or missing, the C runtime's
// flags. Shared for reading and writing, as _wfopen shares.
struct OpenMode {
    DWORD access;
    DWORD disposition;
    int flags;
};

OpenMode ModeOf(const char* mode) {
    if (mode[0] == 'a') return {FILE_APPEND_DATA, OPEN_ALWAYS, _O_APPEND};
    if (mode[0] == 'w') return {GENERIC_WRITE, CREATE_ALWAYS, 0};
    return {GENERIC_READ, OPEN_EXISTING, _O_RDONLY};
}

// The file opened by the system's own call, so that a failure is the system's (a sharing
// violation, a missing path), and in the long form past MAX_PATH. Null with the error.
HANDLE OpenHandle(const std::string& path, const OpenMode& mode, SystemError& error) {
    const HANDLE handle =
        CreateFileW(PathForOpening(path).c_str(), mode.access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, mode.disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) return handle;
    error = ZYLSystem::LastSystemError();
    return nullptr;
}

// The handle as a binary C stream, which then owns it. Null with the error.
std::FILE* StreamOf(HANDLE handle, const OpenMode& mode, const char* cMode, SystemError& error) {
    errno = 0;
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), mode.flags);
    if (fd < 0) {
        error = ErrnoFailure(errno);
        CloseHandle(handle);
        return nullptr;
    }
    _setmode(fd, _O_BINARY);
    std::FILE* file = _fdopen(fd, cMode);
    if (!file) {
        error = ErrnoFailure(errno);
        _close(fd);
    }
    return file;
}

}  // namespace

std::filesystem::path PathForOpening(const std::string& path) {
    return ZYLSystem::SystemPath(ZYLSystem::WideFromUtf8(path));
}

std::FILE* OpenFile(const std::string& path, const char* mode, SystemError& error) {
    const OpenMode how = ModeOf(mode);
    const HANDLE handle = OpenHandle(path, how, error);
    return handle ? StreamOf(handle, how, mode, error) : nullptr;
}

// Opening a pipe or a device (NUL, CON) does not wait; what was opened is then judged by its type.
std::FILE* OpenRegularFileForReading(const std::string& path, SystemError& error) {
    const OpenMode how = ModeOf("rb");
    const HANDLE handle = OpenHandle(path, how, error);
    if (!handle) return nullptr;
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        error = ZYLSystem::ErrnoInWords(EINVAL, "not a regular file");
        CloseHandle(handle);
        return nullptr;
    }
    return StreamOf(handle, how, "rb", error);
}

// Each missing level made from the deepest one that exists, each in the long form past its limit.
bool MakeDirectories(const std::string& path, SystemError& error) {
    const std::filesystem::path directory = PathFromUtf8(path);
    const std::wstring system = ZYLSystem::SystemPath(directory.native());
    const auto isDirectory = [&system] {
        const DWORD attributes = GetFileAttributesW(system.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    };
    // A drive's root cannot be made, and need not be.
    if (isDirectory() || CreateDirectoryW(system.c_str(), nullptr)) return true;
    DWORD code = GetLastError();
    const std::filesystem::path parent = directory.parent_path();
    if (code == ERROR_PATH_NOT_FOUND && !parent.empty() && parent != directory) {
        if (!MakeDirectories(Utf8FromPath(parent), error)) return false;
        if (CreateDirectoryW(system.c_str(), nullptr)) return true;
        code = GetLastError();
    }
    // Made meanwhile by someone else.
    if (code == ERROR_ALREADY_EXISTS && isDirectory()) return true;
    error = ZYLSystem::ErrorFromWindows(code);
    return false;
}

std::intptr_t OpenChildOutput(const std::string& path, std::size_t reserve, SystemError& error,
                              SystemError& noRoom) {
    const HANDLE handle = CreateFileW(PathForOpening(path).c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = ZYLSystem::LastSystemError();
        return -1;
    }
    FILE_ALLOCATION_INFO allocation{};
    allocation.AllocationSize.QuadPart = static_cast<LONGLONG>(reserve);
    if (!SetFileInformationByHandle(handle, FileAllocationInfo, &allocation, sizeof allocation)) {
        const DWORD code = GetLastError();
        if (code == ERROR_DISK_FULL || code == ERROR_HANDLE_DISK_FULL) {
            noRoom = ZYLSystem::ErrorFromSystem(code);
        }
    }
    return reinterpret_cast<std::intptr_t>(handle);
}

void CloseChildOutput(std::intptr_t handle) {
    CloseHandle(reinterpret_cast<HANDLE>(handle));
}

void ReleaseChildOutputRoom(const std::string& path) {
    const HANDLE handle =
        CreateFileW(PathForOpening(path).c_str(), GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return;
    // An allocation the size of the file frees what lies past its end. The file made for the job
    // is a plain file of one name: a link put in its place, or another file's hard link, is left
    // alone.
    BY_HANDLE_FILE_INFORMATION information{};
    LARGE_INTEGER size{};
    if (GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &information) &&
        !(information.dwFileAttributes &
          (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) &&
        information.nNumberOfLinks == 1 && GetFileSizeEx(handle, &size)) {
        FILE_ALLOCATION_INFO allocation{};
        allocation.AllocationSize = size;
        SetFileInformationByHandle(handle, FileAllocationInfo, &allocation, sizeof allocation);
    }
    CloseHandle(handle);
}

}  // namespace ZYLBatch
