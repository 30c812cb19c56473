#include <windows.h>

#include <filesystem>
#include <map>
#include <string>
#include <system_error>

#include "HostFiles.h"
#include "IndexPath.h"
#include "ZYLUtfText.h"

namespace ZYLBatch {

namespace fs = std::filesystem;

std::string ComparablePath(const std::string& path) {
    fs::path whole = PathFromUtf8(path);
    whole.make_preferred();
    std::error_code error;
    const fs::path absolute = fs::absolute(whole, error);
    if (!error) whole = absolute;
    whole = whole.lexically_normal();
    // The jobs of a run mostly share a few directories: each is resolved once.
    static std::map<std::wstring, fs::path> resolved;
    const fs::path parent = whole.parent_path();
    auto known = resolved.find(parent.wstring());
    if (known == resolved.end()) {
        const fs::path directory = fs::weakly_canonical(parent, error);
        known = resolved.emplace(parent.wstring(), error ? parent : directory).first;
    }
    whole = known->second / whole.filename();
    // File names differ in letter case only as the system's upper-case mapping sees it.
    std::wstring key = whole.wstring();
    if (!key.empty()) CharUpperBuffW(key.data(), static_cast<DWORD>(key.size()));
    return ZYLPathText::Utf8FromWide(key);
}

}  // namespace ZYLBatch
