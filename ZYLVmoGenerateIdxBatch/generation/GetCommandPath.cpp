#include <cstdlib>

#include "ZYLVmoGenerateIdxBatch.h"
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
    candidate += ZYLGeneration::kGeneratorRelativePath;
    return candidate;
}

// No access right is asked of the generator: a regular file of that name is found.
bool IsRegularFile(const ZYLUnicodeString& path) {
    ZYLStatRecord info{};
    return ZYLGetFileInfo(path.CastToCharPtr(), &info) == 0 &&
           ZYLGeneration::HasRequiredKind(info, true);
}

}  // namespace

bool GetCommandPath(ZYLUnicodeString& commandPath) {
    using namespace ZYLGeneration;
    char* buffer = nullptr;
    const int status = ZYLGetEnvValue(kInstallPathVariable, &buffer);
    if (status != 0 || buffer == nullptr) {
        std::free(buffer);
        ZYLBatUtil::PutInLog(LogText::kNoInstallPaths);
        return false;
    }
    ZYLUnicodeString remaining = buffer;
    std::free(buffer);

    // Every entry is a candidate, except an empty one: it names no root, and its candidate
    // "\code\bin\..." would be the root of the current drive, where anyone may plant a program.
    // The first entry that holds the generator wins.
    const int kFirstOccurrence = 1;
    for (bool lastEntry = false; !lastEntry;) {
        ZYLUnicodeString entry;
        const int separator = remaining.SearchSubString(";", 0, kFirstOccurrence);
        if (separator < 0) {
            entry = remaining;
            lastEntry = true;
        } else {
            entry = remaining.SubString(0, separator);
            remaining = remaining.SubString(separator + 1, remaining.GetLengthInChar());
        }
        if (entry.IsNull()) continue;
        commandPath = GeneratorCandidate(entry);
        if (IsRegularFile(commandPath + kExecutableExtension)) return true;
    }
    return false;
}
