#include <windows.h>

#include <cerrno>
#include <cstring>

#include "ZYLSystemError.h"
#include "ZYLUtfText.h"

namespace ZYLSystem {

namespace {

std::string WindowsText(unsigned long code, std::string_view subject) {
    // The inserts are filled here, not by FormatMessageW, which would read them from an argument
    // array of the right length and types for each message.
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length > 0 && buffer ? std::wstring(buffer, length) : std::wstring();
    if (buffer) LocalFree(buffer);
    // The system's texts end with a full stop and a line break; a message of ours is one line.
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L'.' ||
                             text.back() == L' ')) {
        text.pop_back();
    }
    return text.empty() ? "error " + std::to_string(code)
                        : FilledInserts(Utf8FromWide(text), subject);
}

// The C runtime's counterpart of a system's code.
int ErrnoOfWindowsCode(int code) {
    switch (code) {
        case 0:
            return 0;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return EACCES;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_DIRECTORY:
            return ENOTDIR;
        case ERROR_BAD_EXE_FORMAT:
        case ERROR_EXE_MACHINE_TYPE_MISMATCH:
            return ENOEXEC;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        default:
            return EINVAL;
    }
}

}  // namespace

std::string ErrorText(ErrorKind kind, unsigned long code, std::string_view subject) {
    if (code == 0) return {};
    // The C runtime's texts name no file.
    if (kind == ErrorKind::errnoValue) return std::strerror(static_cast<int>(code));
    return WindowsText(code, subject);
}

SystemError ErrorFromSystem(unsigned long code, std::string_view subject) {
    return ErrorFromWindows(code, subject);
}

SystemError LastSystemError() {
    return ErrorFromWindows(GetLastError());
}

int AsErrno(const SystemError& error) {
    if (error.kind == ErrorKind::errnoValue) return error.code;
    return ErrnoOfWindowsCode(error.code);
}

}  // namespace ZYLSystem
