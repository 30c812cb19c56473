#include <filesystem>
#include <map>
#include <string>
#include <system_error>

#include "IndexPath.h"
#include "ZYLSeparators.h"

namespace ZYLBatch {

namespace fs = std::filesystem;

std::string ComparablePath(const std::string& path) {
    const std::string slashed = ZYLPathText::SlashSeparated(path);
    std::error_code error;
    fs::path whole = fs::absolute(slashed, error);
    if (error) whole = slashed;
    whole = whole.lexically_normal();
    // The directory's links are followed; the file's own name is not, since the index replaces
    // whatever stands there.
    // The jobs of a run mostly share a few directories: each is resolved once.
    static std::map<std::string, std::string> resolved;
    const std::string parent = whole.parent_path().string();
    auto known = resolved.find(parent);
    if (known == resolved.end()) {
        const fs::path directory = fs::weakly_canonical(parent, error);
        known = resolved.emplace(parent, error ? parent : directory.string()).first;
    }
    return (fs::path(known->second) / whole.filename()).string();
}

}  // namespace ZYLBatch
