// A failure of the system: its code and its text, the system's own words in one line (no full
// stop, no line break), so that every message of ours shows a cause the same way.
#pragma once

#include <string>
#include <string_view>

namespace ZYLSystem {

struct SystemError {
    int code = 0;  // 0: no failure
    std::string text;
    explicit operator bool() const { return code != 0; }
};

// An errno value of the C library (also on Windows, where the C runtime sets errno).
SystemError ErrorFromErrno(int code);

// A code of the system's own calls: errno on POSIX, GetLastError on Windows.
SystemError ErrorFromSystem(unsigned long code);

// The same, of a failure about one file or program: where the system's text has a place for its
// name (Windows' "%1 is not a valid Win32 application"), subject stands there.
SystemError ErrorFromSystem(unsigned long code, std::string_view subject);

// The calling thread's last failure of a system call, as ErrorFromSystem reads it.
SystemError LastSystemError();

// A system message's text with its inserts ("%1" to "%99", each with an optional "!format!") filled
// with subject; without a subject each insert is left out, with a blank beside it, so that no
// "%1" reaches a message. "%%" is "%". Pure text, the same on every system.
std::string FilledInserts(std::string_view text, std::string_view subject);

// The errno value that stands for the failure, for interfaces that report by errno: on POSIX the
// code itself; on Windows the C runtime's counterpart of the system's code (ENOENT for a missing
// file or path, EACCES, EEXIST, ENOTDIR, ENOEXEC, ENOMEM, ENAMETOOLONG), EINVAL for any other.
int AsErrno(const SystemError& error);

}  // namespace ZYLSystem
