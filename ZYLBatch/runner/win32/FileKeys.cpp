#include "runner/FileKeys.h"

#include <windows.h>

#include <filesystem>
#include <map>
#include <optional>
#include <system_error>
#include <vector>

#include "HostFiles.h"
#include "ZYLSystemPath.h"
#include "ZYLUtfText.h"

namespace ZYLBatch {

namespace fs = std::filesystem;

namespace {

using ZYLSystem::LoneSurrogates;

// Opened directories are kept up to this number; past it they are identified and closed again.
constexpr std::size_t kHeldAtMost = 256;

// A name as the file systems of Windows compare it: upper case by the system's file-system
// table, the same in every locale. A lone surrogate keeps its form, as the generator's does.
std::string Folded(const std::wstring& name) {
    if (name.empty()) return std::string();
    const int length = static_cast<int>(name.size());
    std::wstring upper(name.size(), L'\0');
    if (LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, name.data(), length, upper.data(),
                      length, nullptr, nullptr, 0) != length) {
        upper = name;
    }
    return ZYLSystem::Utf8FromWide(upper, LoneSurrogates::keep);
}

// The text of a path whose directory cannot be opened.
std::string TextKey(const std::string& path) {
    fs::path whole = PathFromUtf8(path);
    whole.make_preferred();
    std::error_code error;
    const fs::path absolute = fs::absolute(whole, error);
    if (!error) whole = absolute;
    whole = whole.lexically_normal();
    const fs::path directory = fs::weakly_canonical(whole.parent_path(), error);
    return Folded(((error ? whole.parent_path() : directory) / whole.filename()).wstring());
}

}  // namespace

std::string ComparedName(const std::string& name, bool withoutCase) {
    return withoutCase ? Folded(ZYLSystem::WideFromUtf8(name, LoneSurrogates::keep)) : name;
}

struct FileKeys::Directories {
    std::map<std::string, std::optional<std::string>> known;  // directory text, identity
    std::vector<HANDLE> held;

    ~Directories() {
        for (const HANDLE handle : held) CloseHandle(handle);
    }

    const std::optional<std::string>& Identity(const std::string& directory) {
        auto entry = known.find(directory);
        if (entry == known.end()) entry = known.emplace(directory, Open(directory)).first;
        return entry->second;
    }

    // The directory as the generator's open finds it: the same long-path conversion, so that
    // "." and ".." go by the text as Windows takes them.
    std::optional<std::string> Open(const std::string& directory) {
        const std::wstring wide = ZYLSystem::WideFromUtf8(directory, LoneSurrogates::keep);
        const HANDLE handle =
            CreateFileW(ZYLSystem::SystemPath(wide).c_str(), FILE_READ_ATTRIBUTES,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
        BY_HANDLE_FILE_INFORMATION information{};
        const bool isDirectory = GetFileInformationByHandle(handle, &information) != 0 &&
                                 (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (isDirectory && held.size() < kHeldAtMost) {
            held.push_back(handle);
        } else {
            CloseHandle(handle);
        }
        if (!isDirectory) return std::nullopt;
        return std::to_string(information.dwVolumeSerialNumber) + ":" +
               std::to_string(information.nFileIndexHigh) + ":" +
               std::to_string(information.nFileIndexLow);
    }
};

FileKeys::FileKeys() : m_directories(std::make_unique<Directories>()) {}

FileKeys::~FileKeys() = default;

std::string FileKeys::Key(const std::string& path) {
    // The directory is everything before the file's own name, the separator kept, so that a
    // drive's root stays "C:\" and is not the drive's current directory.
    const std::size_t separator = path.find_last_of("\\/");
    const std::string directory =
        separator == std::string::npos ? ".\\" : path.substr(0, separator + 1);
    const std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
    const std::optional<std::string>& identity = m_directories->Identity(directory);
    if (!identity) return "text " + TextKey(path);
    // Windows file systems compare names without case.
    return "file " + *identity + "\\" + ComparedName(name, true);
}

}  // namespace ZYLBatch
