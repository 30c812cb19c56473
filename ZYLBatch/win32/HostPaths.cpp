#include "HostPaths.h"

namespace ZYLBatch {

// Paths are UTF-16: the text is converted both ways, whatever the code page.
std::filesystem::path PathFromUtf8(const std::string& text) {
    return std::filesystem::u8path(text);
}

std::string Utf8FromPath(const std::filesystem::path& path) {
    return path.u8string();
}

std::string SystemPathText(const std::string& jobPath) {
    return jobPath;
}

bool ExtensionsKeepLetterCase() {
    return false;
}

}  // namespace ZYLBatch
