#include "HostError.h"

#include <cerrno>
#include <cstdio>

#include "ShownText.h"

namespace ZYLBatch {

SystemError ErrnoFailure(int code) {
    if (code == 0) return ZYLSystem::ErrnoInWords(EIO, "unknown error");
    return ZYLSystem::ErrorFromErrno(code);
}

SystemError ErrorCodeFailure(const std::error_code& code) {
    if (code.category() == std::generic_category()) return ZYLSystem::ErrorFromErrno(code.value());
    if (code.category() == std::system_category()) {
        return ZYLSystem::ErrorFromSystem(static_cast<unsigned long>(code.value()));
    }
    // Another category's code is in neither space: its own words, EIO standing for it.
    return ZYLSystem::ErrnoInWords(EIO, code.message());
}

int HostError(const std::string& message) {
    // Paths and names from outside may hold control characters: they show escaped.
    std::fprintf(stderr, "ZYLBatch: %s\n", ShownText(message).c_str());
    return kHostError;
}

}  // namespace ZYLBatch
