#include <filesystem>
#include <string>
#include <system_error>

#include "IndexPath.h"

namespace ZYLBatch {

namespace fs = std::filesystem;

std::string ComparablePath(const std::string& path) {
    std::string slashed = path;
    for (char& c : slashed) {
        if (c == '\\') c = '/';
    }
    std::error_code error;
    fs::path whole = fs::absolute(slashed, error);
    if (error) whole = slashed;
    whole = whole.lexically_normal();
    // The directory's links are followed; the file's own name is not, since the index replaces
    // whatever stands there.
    const fs::path directory = fs::weakly_canonical(whole.parent_path(), error);
    if (!error) whole = directory / whole.filename();
    return whole.string();
}

}  // namespace ZYLBatch
