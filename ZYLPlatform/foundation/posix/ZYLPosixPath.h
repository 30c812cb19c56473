// Paths at the POSIX system-call boundary, by the separator rule that the platform shares with the
// generator (ZYLSeparators.h): every backslash becomes a slash.
#pragma once

#include <string>

#include "ZYLSeparators.h"

namespace ZYLPosixPath {

inline std::string FromPlatform(const char* path) {
    return ZYLPathText::SlashSeparated(path ? path : "");
}

}  // namespace ZYLPosixPath
