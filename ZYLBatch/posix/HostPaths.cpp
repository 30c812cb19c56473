#include "HostPaths.h"
#include "ZYLSeparators.h"

namespace ZYLBatch {

// Paths are bytes here: UTF-8 text passes as it stands.
std::filesystem::path PathFromUtf8(const std::string& text) {
    return std::filesystem::path(text);
}

std::string Utf8FromPath(const std::filesystem::path& path) {
    return path.string();
}

std::string SystemPathText(const std::string& jobPath) {
    return ZYLSystem::SlashSeparated(jobPath);
}

bool ExtensionsKeepLetterCase() {
    return true;
}

}  // namespace ZYLBatch
