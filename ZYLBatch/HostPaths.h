// UTF-8 paths as the host's system takes them (posix/ and win32/HostPaths.cpp).
#pragma once

#include <filesystem>
#include <string>

namespace ZYLBatch {

std::filesystem::path PathFromUtf8(const std::string& text);
std::string Utf8FromPath(const std::filesystem::path& path);
// A path that the job names with backslashes, as the system opens it: on POSIX every backslash is
// a slash; Windows takes it as it is.
std::string SystemPathText(const std::string& jobPath);
// Whether the letter case of a file name's extension is part of it: on POSIX "B.JOB" is not a
// "*.job" file; Windows lists it as one.
bool ExtensionsKeepLetterCase();

}  // namespace ZYLBatch
