#include "runner/PrivateFiles.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>

#include "HostFiles.h"

namespace ZYLBatch {

namespace {

std::string IdentityOf(const BY_HANDLE_FILE_INFORMATION& information) {
    return std::to_string(information.dwVolumeSerialNumber) + ":" +
           std::to_string(information.nFileIndexHigh) + ":" +
           std::to_string(information.nFileIndexLow);
}

}  // namespace

bool OthersCannotRearrange(const std::string&, SystemError&) {
    return true;
}

// In the long form past MAX_PATH, as every file of the host. The directory takes the access list
// of the one it stands in: the run's stands in the user's own
// temporary directory, which lets in only the user, the administrators and the system.
bool MakePrivateDirectory(const std::string& path, FileIdentity& identity, SystemError& error) {
    if (!CreateDirectoryW(PathForOpening(path).c_str(), nullptr)) {
        const DWORD code = GetLastError();
        error = code == ERROR_ALREADY_EXISTS ? ZYLSystem::ErrnoInWords(EEXIST, "the name is taken")
                                             : ZYLSystem::ErrorFromWindows(code);
        return false;
    }
    const HANDLE directory =
        CreateFileW(PathForOpening(path).c_str(), FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = directory != INVALID_HANDLE_VALUE &&
                       GetFileInformationByHandle(directory, &information) != 0;
    if (!known) error = ZYLSystem::LastSystemError();
    if (directory != INVALID_HANDLE_VALUE) CloseHandle(directory);
    if (!known) RemoveDirectoryW(PathForOpening(path).c_str());
    identity = {IdentityOf(information), std::string()};
    return known;
}

// Shared with no one while it is written; a name already there, a link included, is an error.
bool WritePrivateFile(const std::string& path, const std::string& content, FileIdentity& identity,
                      SystemError& error) {
    const HANDLE file = CreateFileW(PathForOpening(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = ZYLSystem::LastSystemError();
        return false;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    bool written = GetFileInformationByHandle(file, &information) != 0;
    for (std::size_t done = 0; written && done < content.size();) {
        const DWORD chunk =
            static_cast<DWORD>(std::min<std::size_t>(content.size() - done, 1u << 30));
        DWORD count = 0;
        written = WriteFile(file, content.data() + done, chunk, &count, nullptr) != 0 && count != 0;
        done += count;
    }
    if (!written) error = ZYLSystem::LastSystemError();
    CloseHandle(file);
    identity = {IdentityOf(information), std::string()};
    return written;
}

bool IsTheFileWritten(const std::string& path, const FileIdentity& identity, SystemError& error) {
    // The name itself, not what a link or junction of that name leads to.
    const HANDLE file =
        CreateFileW(PathForOpening(path).c_str(), FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = ZYLSystem::LastSystemError();
        return false;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = GetFileInformationByHandle(file, &information) != 0;
    if (!known) error = ZYLSystem::LastSystemError();
    CloseHandle(file);
    if (!known) return false;
    const char* cause = (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0
                            ? "a link stands in its place"
                        : IdentityOf(information) != identity.file
                            ? "another file stands in its place"
                            : nullptr;
    if (cause) error = ZYLSystem::ErrnoInWords(EPERM, cause);
    return !cause;
}

}  // namespace ZYLBatch
