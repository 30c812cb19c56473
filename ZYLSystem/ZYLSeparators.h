// The separator rule of POSIX paths: the platform's paths may use the backslash as a separator,
// so every backslash becomes a slash at the system-call boundary ("/tmp/out\idx" names
// "/tmp/out/idx"). Windows takes both as they are.
#pragma once

#include <string>
#include <string_view>

namespace ZYLSystem {

std::string SlashSeparated(std::string_view path);

// The path as this system's calls should see it: SlashSeparated on POSIX, unchanged on Windows
// (posix/ and win32/ZYLSeparators.cpp).
std::string NativeSeparators(std::string_view path);

}  // namespace ZYLSystem
