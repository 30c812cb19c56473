#include "SystemFile.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>

#include "WideText.h"

namespace ZYLGenerator {

namespace SystemFile {

const int kDiskFull = ERROR_DISK_FULL;
const int kFileExists = ERROR_FILE_EXISTS;
const int kNotTrusted = ERROR_ACCESS_DENIED;

namespace {

// The colon counts too, so "C:name" splits into "C:" and "name".
size_t LastSeparator(const std::string& path) {
    return path.find_last_of("\\/:");
}

}  // namespace

// Windows gives a process that is ended no chance to tidy up: nothing to register.
void RemoveTemporaryOnStops() {}

std::string ProcessTag() {
    return std::to_string(GetCurrentProcessId());
}

std::string DirectoryOf(const std::string& path) {
    size_t separator = LastSeparator(path);
    if (separator == std::string::npos) return "";
    return path.substr(0, separator + 1);
}

// The entry's length counts UTF-16 units.
bool NameFits(const std::string& path, size_t extra) {
    size_t separator = LastSeparator(path);
    std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
    return ToWide(name).size() + extra <= 255;
}

// A new file takes the access list of its directory: the user's own profile lets no one else in.
Created CreateTemporary(DirectoryHandle, const std::string& path, bool, FileHandle& file,
                        std::string& temporaryPath, int& error) {
    HANDLE handle = CreateFileW(SystemPath(ToWide(path)).c_str(), GENERIC_WRITE, 0, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        file = handle;
        temporaryPath = path;
        return Created::created;
    }
    DWORD code = GetLastError();
    error = static_cast<int>(code);
    return code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS ? Created::exists
           : code == ERROR_FILENAME_EXCED_RANGE                      ? Created::nameTooLong
                                                                     : Created::failed;
}

void ForgetTemporary() {}

int WriteAll(FileHandle file, const char* data, size_t size) {
    size_t written = 0;
    while (written < size) {
        // WriteFile takes a 32-bit length, so larger data goes in pieces of at most 1 GiB: 2.5 GiB
        // takes at least three calls.
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(size - written, 1u << 30));
        DWORD count = 0;
        if (!WriteFile(static_cast<HANDLE>(file), data + written, chunk, &count, nullptr)) {
            return static_cast<int>(GetLastError());
        }
        // A success that wrote nothing would otherwise repeat the loop forever.
        if (count == 0) return ERROR_WRITE_FAULT;
        written += count;
    }
    return 0;
}

int Close(FileHandle file) {
    return CloseHandle(static_cast<HANDLE>(file)) ? 0 : static_cast<int>(GetLastError());
}

int Replace(DirectoryHandle, const std::string& from, const std::string& to) {
    return MoveFileExW(SystemPath(ToWide(from)).c_str(), SystemPath(ToWide(to)).c_str(),
                       MOVEFILE_REPLACE_EXISTING)
               ? 0
               : static_cast<int>(GetLastError());
}

void Remove(DirectoryHandle, const std::string& path) {
    DeleteFileW(SystemPath(ToWide(path)).c_str());
}

// Not asked of its owner or its access list: what protects a cache directory on Windows is the
// access list it takes from where it stands (docs/INDEX_FORMAT.md).
int ReadPrivateFile(const std::string& directory, const std::string& name, size_t limit,
                    std::string& content, Failure&) {
    HANDLE handle =
        CreateFileW(SystemPath(ToWide(directory + name)).c_str(), GENERIC_READ, FILE_SHARE_READ,
                    nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return static_cast<int>(GetLastError());
    BY_HANDLE_FILE_INFORMATION information;
    int error = 0;
    if (!GetFileInformationByHandle(handle, &information)) {
        error = static_cast<int>(GetLastError());
    } else if (information.dwFileAttributes &
               (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) {
        error = ERROR_INVALID_DATA;
    } else {
        std::uint64_t size = (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) |
                             information.nFileSizeLow;
        if (size > limit) {
            error = ERROR_FILE_TOO_LARGE;
        } else {
            content.resize(static_cast<size_t>(size));
            size_t done = 0;
            while (error == 0 && done < content.size()) {
                DWORD chunk = static_cast<DWORD>(std::min<size_t>(content.size() - done, 1u << 30));
                DWORD count = 0;
                if (!ReadFile(handle, &content[done], chunk, &count, nullptr)) {
                    error = static_cast<int>(GetLastError());
                } else if (count == 0) {
                    error = ERROR_HANDLE_EOF;
                }
                done += count;
            }
        }
    }
    CloseHandle(handle);
    return error;
}

// The directory is not opened: what protects its files is the access list it takes from where it
// stands, as for reading.
int OpenPrivateDirectory(const std::string& path, DirectoryHandle& directory, Failure&) {
    directory = kNoDirectory;
    if (CreateDirectoryW(SystemPath(ToWide(path)).c_str(), nullptr)) return 0;
    DWORD error = GetLastError();
    return error == ERROR_ALREADY_EXISTS ? 0 : static_cast<int>(error);
}

void CloseDirectory(DirectoryHandle) {}

}  // namespace SystemFile

}  // namespace ZYLGenerator
