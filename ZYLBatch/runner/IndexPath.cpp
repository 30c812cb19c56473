#include "runner/IndexPath.h"

#include <map>

#include "platform/ZYLFoundation.h"
#include "platform/ZYLKnowledgeDirectoryServices.h"
#include "platform/ZYLListValZYLUnicodeString.h"
#include "runner/FileKeys.h"

namespace ZYLBatch {

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// A drive letter, a colon and separators only ("K:\", "K:/"): the job keeps a backslash after
// removing them, so that the directory stays the drive's root, and then joins the name with
// another.
bool IsDriveRoot(const std::string& directory) {
    if (directory.size() < 3) return false;
    const char letter = directory[0];
    const bool isLetter = (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
    if (!isLetter || directory[1] != ':') return false;
    for (std::size_t i = 2; i < directory.size(); ++i) {
        if (!IsSeparator(directory[i])) return false;
    }
    return true;
}

// The knowledge services' first knowledge path, when the job would take it for "default".
std::optional<std::string> DefaultOutputDirectory(const ZYLHost::BatchSetup& setup) {
    // The services read the running job's setup, so the setup is made current for the question.
    ZYLHost::ScopedJob job(setup);
    ZYLListValZYLUnicodeString list;
    int status = ZYLKnowledgeDirectoryServices::GetListOfKnowledgePathes(list, 1, 0);
    std::optional<std::string> directory;
    if (list.Size() >= 1) {
        directory = list[1].Utf8();
        if (!directory->empty()) status = 0;
    }
    if (status != 0) return std::nullopt;
    return directory ? directory : std::string("default");
}

}  // namespace

std::optional<std::string> JobIndexPath(const ZYLHost::BatchSetup& setup) {
    if (!setup.hasStatePublisher || !setup.hasCurrentBatch || !setup.input || !setup.output) {
        return std::nullopt;
    }
    const ZYLHost::ParameterMap& output = *setup.output;
    const auto directoryEntry = output.find("OutputDirectory");
    const auto nameEntry = output.find("OutputFilename");
    if (directoryEntry == output.end() || nameEntry == output.end()) return std::nullopt;
    std::string directory = directoryEntry->second;
    if (directory == "default") {
        const std::optional<std::string> resolved = DefaultOutputDirectory(setup);
        if (!resolved) return std::nullopt;
        directory = *resolved;
    }
    const char* scratch = ZYLGetEnv("TRV_QST_TMP");
    if (ZYLGetEnv("TRV_QST_OUT") && scratch) directory = scratch;
    if (nameEntry->second.empty()) return std::nullopt;
    const bool driveRoot = IsDriveRoot(directory);
    while (!directory.empty() && IsSeparator(directory.back())) directory.pop_back();
    if (driveRoot) directory += '\\';
    return directory + "\\" + nameEntry->second + ".ZYLNxoIdx";
}

std::optional<std::pair<std::size_t, std::size_t>> FindSharedIndex(
    const std::vector<std::optional<std::string>>& indexPaths) {
    FileKeys keys;
    std::map<std::string, std::size_t> seen;
    for (std::size_t i = 0; i < indexPaths.size(); ++i) {
        if (!indexPaths[i]) continue;
        const auto inserted = seen.emplace(keys.Key(*indexPaths[i]), i);
        if (!inserted.second) return std::make_pair(inserted.first->second, i);
    }
    return std::nullopt;
}

}  // namespace ZYLBatch
