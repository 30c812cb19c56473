#include <cstdlib>
#include <memory>

#include "ZYLVmoGenerateIdxBatch.h"
#include "environment/EnvironmentTexts.h"
#include "generation/GenerationCodes.h"
#include "generation/PathKind.h"
#include "platform/ZYLBatchHost.h"
#include "platform/ZYLFoundation.h"

namespace {

// The entry, a backslash unless it already ends with a separator, then code\bin\ZYLVmoGenerateIdx.
ZYLUnicodeString GeneratorCandidate(const ZYLUnicodeString& installRoot) {
    ZYLUnicodeString candidate = installRoot;
    const int length = installRoot.GetLengthInChar();
    const char last = length > 0 ? installRoot.CastToCharPtr()[length - 1] : '\0';
    if (last != '\\' && last != '/') candidate += "\\";
    candidate += ZYLGenerationRun::kGeneratorRelativePath;
    return candidate;
}

// No access right is asked of the generator: a regular file of that name is found.
bool IsRegularFile(const ZYLUnicodeString& path) {
    ZYLStatRecord info{};
    return ZYLGetFileInfo(path.CastToCharPtr(), &info) == 0 &&
           ZYLGenerationRun::HasRequiredKind(info, true);
}

}  // namespace

bool GetCommandPath(ZYLUnicodeString& commandPath) {
    using namespace ZYLGenerationRun;
    char* buffer = nullptr;
    const int status = ZYLGetEnvValue(ZYLEnvironment::kInstallPathVariable, &buffer);
    if (status != 0 || buffer == nullptr) {
        std::free(buffer);
        ZYLBatUtil::PutInLog(LogText::kNoInstallPaths);
        return false;
    }
    ZYLListValZYLUnicodeString* handedOver = nullptr;
    GetPathsList(ZYLUnicodeString(buffer), &handedOver);
    std::free(buffer);
    const std::unique_ptr<ZYLListValZYLUnicodeString> roots(handedOver);

    // Every entry is a candidate; the split leaves out the empty ones, which name no root, and
    // whose candidate "\code\bin\..." would be the root of the current drive, where anyone may
    // plant a program. The first entry that holds the generator wins.
    for (int position = 1; roots && position <= roots->Size(); ++position) {
        commandPath = GeneratorCandidate((*roots)[position]);
        if (IsRegularFile(commandPath + kExecutableExtension)) return true;
    }
    return false;
}
