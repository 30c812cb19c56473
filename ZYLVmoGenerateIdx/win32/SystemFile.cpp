#include "SystemFile.h"

#include <windows.h>

#include <algorithm>

#include "WideText.h"

namespace ZYLGenerator {

namespace SystemFile {

const int kDiskFull = ERROR_DISK_FULL;
const int kFileExists = ERROR_FILE_EXISTS;

namespace {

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

Created CreateTemporary(const std::string& path, FileHandle& file, std::string& temporaryPath,
                        int& error) {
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
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(size - written, 1u << 30));
        DWORD count = 0;
        if (!WriteFile(static_cast<HANDLE>(file), data + written, chunk, &count, nullptr)) {
            return static_cast<int>(GetLastError());
        }
        if (count == 0) return ERROR_WRITE_FAULT;
        written += count;
    }
    return 0;
}

int Close(FileHandle file) {
    return CloseHandle(static_cast<HANDLE>(file)) ? 0 : static_cast<int>(GetLastError());
}

int Replace(const std::string& from, const std::string& to) {
    return MoveFileExW(SystemPath(ToWide(from)).c_str(), SystemPath(ToWide(to)).c_str(),
                       MOVEFILE_REPLACE_EXISTING)
               ? 0
               : static_cast<int>(GetLastError());
}

void Remove(const std::string& path) {
    DeleteFileW(SystemPath(ToWide(path)).c_str());
}

}  // namespace SystemFile

}  // namespace ZYLGenerator
