// A failure of the system: its code, which space the code is in, and its text, the system's own
// words in one line (no full stop, no line break), so that every message of ours shows a cause the
// same way.
#pragma once

#include <string>
#include <string_view>

namespace ZYLSystem {

// The two spaces a code can be in. The same number means different things in each (12 is ENOMEM
// and ERROR_INVALID_ACCESS), so an error is made where its code is known, by the constructor of
// its kind below.
enum class ErrorKind {
    errnoValue,   // the C library's errno (also on Windows, where the C runtime sets errno)
    windowsCode,  // a Windows system error (GetLastError)
};

struct SystemError {
    ErrorKind kind = ErrorKind::errnoValue;
    int code = 0;      // 0: no failure
    std::string text;  // ErrorText of the kind and code, or the words of ErrnoInWords
    explicit operator bool() const { return code != 0; }
};

// The one translation of a code into text, picked by its kind: an errno value in the C library's
// words; a Windows code in the system's message, its inserts filled with subject (FilledInserts),
// "error N" when the system has no text for it, and "Windows error N" on a system other than
// Windows. Empty for code 0.
std::string ErrorText(ErrorKind kind, unsigned long code, std::string_view subject = {});

// An errno value of the C library.
SystemError ErrorFromErrno(int code);

// A Windows system error; where the system's text has a place for a file's name ("%1 is not a
// valid Win32 application"), subject stands there.
SystemError ErrorFromWindows(unsigned long code, std::string_view subject = {});

// An errno value for a cause that no system call named, in words of ours ("not a regular file").
SystemError ErrnoInWords(int code, std::string text);

// A code of the system's own calls: errno on POSIX, GetLastError on Windows; subject, the file or
// program that the failure is about, as for ErrorFromWindows.
SystemError ErrorFromSystem(unsigned long code, std::string_view subject = {});

// The calling thread's last failure of a system call, as ErrorFromSystem reads it.
SystemError LastSystemError();

// A system message's text with its inserts ("%1" to "%99", each with an optional "!format!") filled
// with subject; without a subject each insert is left out, with a blank beside it, so that no
// "%1" reaches a message. "%%" is "%". Pure text, the same on every system.
std::string FilledInserts(std::string_view text, std::string_view subject);

// The errno value that stands for the failure, for interfaces that report by errno: an errno value
// itself; a Windows code's counterpart in the C runtime (ENOENT for a missing file or path, EACCES,
// EEXIST, ENOTDIR, ENOEXEC, ENOMEM, ENAMETOOLONG), EINVAL for any other and for every Windows code
// on a system other than Windows, whose interfaces never see one.
int AsErrno(const SystemError& error);

}  // namespace ZYLSystem
