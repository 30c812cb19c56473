// A failure of the system: its code and its text, the system's own words in one line (no full
// stop, no line break), so that every message of ours shows a cause the same way.
#pragma once

#include <string>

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

// The calling thread's last failure of a system call, as ErrorFromSystem reads it.
SystemError LastSystemError();

// The errno value that stands for the failure, for interfaces that report by errno: on POSIX the
// code itself; on Windows the C runtime's counterpart of the system's code (ENOENT for a missing
// file or path, EACCES, EEXIST, ENOTDIR, ENOEXEC, ENOMEM, ENAMETOOLONG), EINVAL for any other.
int AsErrno(const SystemError& error);

}  // namespace ZYLSystem
