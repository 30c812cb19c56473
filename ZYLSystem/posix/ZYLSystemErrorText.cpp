#include <cerrno>

#include "ZYLSystemError.h"

namespace ZYLSystem {

SystemError ErrorFromSystem(unsigned long code) {
    return ErrorFromErrno(static_cast<int>(code));
}

// The C library's texts name no file.
SystemError ErrorFromSystem(unsigned long code, std::string_view) {
    return ErrorFromSystem(code);
}

SystemError LastSystemError() {
    return ErrorFromErrno(errno);
}

int AsErrno(const SystemError& error) {
    return error.code;
}

}  // namespace ZYLSystem
