// Paths at the POSIX system-call boundary: the platform's paths may use the backslash as a
// separator, so every backslash becomes a slash ("/tmp/out\idx" names "/tmp/out/idx").
#pragma once

#include <string>

namespace ZYLPosixPath {

inline std::string FromPlatform(const char* path) {
    std::string native(path ? path : "");
    for (char& c : native) {
        if (c == '\\') c = '/';
    }
    return native;
}

}  // namespace ZYLPosixPath
