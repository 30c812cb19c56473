#include <cerrno>
#include <cstring>

#include "ZYLSystemError.h"

namespace ZYLSystem {

// The C library's texts name no file; no POSIX system has words for a Windows code.
std::string ErrorText(ErrorKind kind, unsigned long code, std::string_view) {
    if (code == 0) return {};
    if (kind == ErrorKind::windowsCode) return "Windows error " + std::to_string(code);
    return std::strerror(static_cast<int>(code));
}

SystemError ErrorFromSystem(unsigned long code, std::string_view) {
    return ErrorFromErrno(static_cast<int>(code));
}

SystemError LastSystemError() {
    return ErrorFromErrno(errno);
}

int AsErrno(const SystemError& error) {
    if (error.kind == ErrorKind::windowsCode) return error.code == 0 ? 0 : EINVAL;
    return error.code;
}

}  // namespace ZYLSystem
