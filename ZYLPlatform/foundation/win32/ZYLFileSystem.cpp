// File status, write access and directory creation with their Windows meaning.
//
// Write access (ZYLFileAccess mode 2):
// - a file is writable when it does not carry the read-only attribute and the caller may open it
//   for writing (its access control list allows it);
// - a directory is writable when the caller may add a file to it. Windows ignores the read-only
//   attribute of a directory for that (Explorer uses it to mark customised folders), so it is
//   not looked at; the right to add a file is checked by opening the directory for it, which
//   creates nothing.
//
// Every path goes to the system through ZYLSystem::SystemPath, so that one past MAX_PATH works.
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "ZYLSystemError.h"
#include "ZYLSystemPath.h"
#include "ZYLUtfText.h"
#include "platform/ZYLFoundation.h"

namespace {

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool EndsWithSeparator(const std::wstring& path) {
    return !path.empty() && IsSeparator(path.back());
}

// The path without its trailing separators; empty when nothing but a root would be left.
std::wstring WithoutTrailingSeparators(std::wstring path) {
    while (EndsWithSeparator(path)) path.pop_back();
    if (path.empty() || path.back() == L':') return std::wstring();
    return path;
}

DWORD Attributes(const std::wstring& path) {
    return GetFileAttributesW(ZYLSystem::SystemPath(path).c_str());
}

bool IsDirectory(const std::wstring& path) {
    const DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Whether this process may open the object with the given access; nothing is changed.
// A file in use by another process still counts as writable: the right is there.
bool MayOpen(const std::wstring& path, DWORD access, DWORD flags) {
    HANDLE handle = CreateFileW(ZYLSystem::SystemPath(path).c_str(), access, kShareAll, nullptr,
                                OPEN_EXISTING, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION;
    CloseHandle(handle);
    return true;
}

// The length of the part of the path that CreateDirectoryW cannot make: "C:\", "\",
// "\\server\share\", "\\?\C:\". Directories are made only after it.
size_t RootLength(const std::wstring& path) {
    size_t start = 0;
    if (path.compare(0, 4, L"\\\\?\\") == 0) start = 4;
    if (path.size() >= start + 2 && path[start + 1] == L':') {
        size_t end = start + 2;
        while (end < path.size() && IsSeparator(path[end])) ++end;
        return end;
    }
    if (start == 0 && path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        // \\server\share\: the server and the share name are the root.
        size_t end = 2;
        for (int part = 0; part < 2; ++part) {
            while (end < path.size() && !IsSeparator(path[end])) ++end;
            while (end < path.size() && IsSeparator(path[end])) ++end;
        }
        return end;
    }
    size_t end = start;
    while (end < path.size() && IsSeparator(path[end])) ++end;
    return end;
}

__time64_t UnixTime(const FILETIME& time) {
    const ULONGLONG ticks =
        (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    constexpr ULONGLONG kTicksPerSecond = 10000000;
    constexpr ULONGLONG kEpochDifference = 11644473600ULL;  // 1601 to 1970, in seconds
    return static_cast<__time64_t>(ticks / kTicksPerSecond) -
           static_cast<__time64_t>(kEpochDifference);
}

// The status record as the C runtime fills it, from the attributes: the C runtime's own stat
// refuses the long form of a path.
bool Status(const std::wstring& path, ZYLStatRecord& info) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(ZYLSystem::SystemPath(path).c_str(), GetFileExInfoStandard, &data)) {
        const DWORD error = GetLastError();
        errno = error == ERROR_ACCESS_DENIED ? EACCES : ENOENT;
        return false;
    }
    std::memset(&info, 0, sizeof info);
    const bool directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    unsigned mode = (directory ? _S_IFDIR | _S_IEXEC : _S_IFREG) | _S_IREAD;
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_READONLY)) mode |= _S_IWRITE;
    mode |= (mode & 0700) >> 3;
    mode |= (mode & 0700) >> 6;
    info.st_mode = static_cast<unsigned short>(mode);
    info.st_nlink = 1;
    info.st_size =
        directory ? 0 : (static_cast<__int64>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    info.st_atime = UnixTime(data.ftLastAccessTime);
    info.st_mtime = UnixTime(data.ftLastWriteTime);
    info.st_ctime = UnixTime(data.ftCreationTime);
    return true;
}

}  // namespace

int ZYLGetFileInfo(const char* iPath, ZYLStatRecord* oInfo) {
    if (!iPath || !oInfo) {
        errno = EINVAL;
        return -1;
    }
    const std::wstring path = ZYLSystem::WideFromUtf8(iPath);
    if (!EndsWithSeparator(path)) return Status(path, *oInfo) ? 0 : -1;
    // "C:\Out\" names a directory; with the trailing separators removed it is asked for, and
    // then only a directory will do, as on POSIX. A root ("C:\", "\") is asked for as it is.
    const std::wstring trimmed = WithoutTrailingSeparators(path);
    if (!Status(trimmed.empty() ? path : trimmed, *oInfo)) return -1;
    if ((oInfo->st_mode & _S_IFDIR) == 0) {
        errno = ENOTDIR;
        return -1;
    }
    return 0;
}

int ZYLFileAccess(const char* iPath, int iMode) {
    if (!iPath || (iMode & ~6) != 0) {
        errno = EINVAL;
        return -1;
    }
    const std::wstring path = ZYLSystem::WideFromUtf8(iPath);
    const DWORD attributes = Attributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        errno = ENOENT;
        return -1;
    }
    if ((iMode & 2) == 0) return 0;
    bool writable;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        writable = MayOpen(path, FILE_ADD_FILE, FILE_FLAG_BACKUP_SEMANTICS);
    } else {
        writable = (attributes & FILE_ATTRIBUTE_READONLY) == 0 &&
                   MayOpen(path, FILE_WRITE_DATA, FILE_ATTRIBUTE_NORMAL);
    }
    if (!writable) {
        errno = EACCES;
        return -1;
    }
    return 0;
}

int ZYLCreateDirectory(const char* iPath) {
    if (!iPath || !*iPath) {
        errno = EINVAL;
        return -1;
    }
    const std::wstring path = ZYLSystem::WideFromUtf8(iPath);
    if (IsDirectory(path)) return 0;
    // One level after the other from the root down. A level that exists, or that cannot be
    // made because it is a protected parent that exists, is passed over; the final test decides.
    std::vector<std::wstring> levels;
    DWORD deepestFailure = ERROR_SUCCESS;
    for (size_t end = RootLength(path); end <= path.size(); ++end) {
        if (end != path.size() && !IsSeparator(path[end])) continue;
        if (end == 0 || IsSeparator(path[end - 1])) continue;
        levels.push_back(path.substr(0, end));
        if (!CreateDirectoryW(ZYLSystem::SystemPath(levels.back()).c_str(), nullptr)) {
            deepestFailure = GetLastError();
        }
    }
    if (IsDirectory(path)) return 0;
    // errno as on POSIX: ENOTDIR where a level is something else than a directory, otherwise
    // what the deepest level's failure stands for.
    for (const std::wstring& level : levels) {
        const DWORD attributes = Attributes(level);
        if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            errno = ENOTDIR;
            return -1;
        }
    }
    errno = ZYLSystem::AsErrno(ZYLSystem::ErrorFromWindows(deepestFailure));
    if (errno == 0) errno = ENOENT;
    return -1;
}
