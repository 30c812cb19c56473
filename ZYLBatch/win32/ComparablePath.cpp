#include <windows.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "HostFiles.h"
#include "IndexPath.h"

namespace ZYLBatch {

namespace fs = std::filesystem;

std::string ComparablePath(const std::string& path) {
    fs::path whole = PathFromUtf8(path);
    whole.make_preferred();
    std::error_code error;
    const fs::path absolute = fs::absolute(whole, error);
    if (!error) whole = absolute;
    whole = whole.lexically_normal();
    const fs::path directory = fs::weakly_canonical(whole.parent_path(), error);
    if (!error) whole = directory / whole.filename();
    // File names differ in letter case only as the system's upper-case mapping sees it.
    std::wstring key = whole.wstring();
    if (!key.empty()) CharUpperBuffW(key.data(), static_cast<DWORD>(key.size()));
    return Utf8FromWide(key.data(), key.size());
}

}  // namespace ZYLBatch
