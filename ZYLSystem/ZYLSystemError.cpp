/*
 * Pairs an errno value with the C library's text for it.
 */
#include "ZYLSystemError.h"

#include <cstring>

namespace ZYLSystem {

SystemError ErrorFromErrno(int code) {
    if (code == 0) return {};
    return {code, std::strerror(code)};
}

}  // namespace ZYLSystem
