#include "job/GeneratorLookup.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "HostFiles.h"
#include "ZYLPathList.h"
#include "platform/ZYLFoundation.h"

namespace ZYLBatch {

namespace {

constexpr char kInstallPathVariable[] = "ZYLInstallPath";

// The value as the job's lookup reads it, or nothing when it cannot be read.
std::optional<std::string> InstallPath() {
    char* buffer = nullptr;
    const int status = ZYLGetEnvValue(kInstallPathVariable, &buffer);
    const std::unique_ptr<char, decltype(&std::free)> owned(buffer, &std::free);
    if (status != 0 || buffer == nullptr) return std::nullopt;
    return std::string(buffer);
}

// The job's candidates: each non-empty ";"-separated root, a backslash unless the root ends with a
// separator, then code\bin\ZYLVmoGenerateIdx.exe.
std::vector<std::string> Candidates(const std::string& roots) {
    std::vector<std::string> candidates = ZYLSystem::PathListEntries(roots);
    for (std::string& candidate : candidates) {
        if (candidate.back() != '\\' && candidate.back() != '/') candidate += '\\';
        candidate += "code\\bin\\ZYLVmoGenerateIdx.exe";
    }
    return candidates;
}

// "ZYLInstallPath is not set", or "ZYLInstallPath is "VALUE"".
std::string Described(const std::optional<std::string>& value) {
    return std::string(kInstallPathVariable) +
           (value ? " is \"" + *value + "\"" : std::string(" is not set"));
}

}  // namespace

const char kGeneratorNotFoundLine[] = "ERROR : Impossible to find the command to execute\n";

std::string InstallPathText() {
    return Described(InstallPath());
}

std::string GeneratorNotFoundText() {
    const std::optional<std::string> value = InstallPath();
    std::string text = "no generator found: " + Described(value);
    if (!value) {
        return text + "; the job looks for " +
               SystemPathText("<root>\\code\\bin\\ZYLVmoGenerateIdx.exe") +
               " in each of its \";\"-separated roots";
    }
    const std::vector<std::string> candidates = Candidates(*value);
    if (candidates.empty()) return text + ", which names no install root";
    text += "; looked for ";
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        text += (i == 0 ? "" : ", ") + SystemPathText(candidates[i]);
    }
    return text;
}

}  // namespace ZYLBatch
