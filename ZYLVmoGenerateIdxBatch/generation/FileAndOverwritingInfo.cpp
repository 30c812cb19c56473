#include <algorithm>

#include "ZYLVmoGenerateIdxBatch.h"
#include "generation/GenerationCodes.h"
#include "platform/ZYLBatchHost.h"

int FileAndOverwritingInfo(ZYLUnicodeString targetPath, bool overwrite) {
    using namespace ZYLGenerationRun;
    if (targetPath.IsNull()) {
        ZYLBatUtil::PutInLog(LogText::kOutputFileNameEmpty);
        return kTargetDirectoryMissing;
    }

    // The index goes into the directory before the last separator of either kind: with a file
    // name such as "sub/idx" that is the subdirectory, not the output directory.
    const int kLastOccurrence = 2;
    const int lastSeparator = std::max(targetPath.SearchSubString("\\", 0, kLastOccurrence),
                                       targetPath.SearchSubString("/", 0, kLastOccurrence));
    if (lastSeparator < 0) {
        ZYLBatUtil::PutInLog(LogText::kOutputDirectoryEmpty);
        return kTargetDirectoryMissing;
    }

    const ZYLUnicodeString directory = targetPath.SubString(0, lastSeparator);
    switch (IsAValidPath(directory, false)) {
        case kPathWritable:
            break;
        case kPathProtected:
            ZYLBatUtil::PutInLog(LogText::kOutputDirectoryProtected);
            return kTargetDirectoryProtected;
        case kPathEmpty:
            ZYLBatUtil::PutInLog(LogText::kOutputDirectoryMissing);
            return kTargetDirectoryEmpty;
        default:
            ZYLBatUtil::PutInLog(LogText::kOutputDirectoryMissing);
            return kTargetDirectoryMissing;
    }

    // Only a regular file counts as an existing index: a directory of that name is absent.
    const int indexState = IsAValidPath(targetPath + kIndexExtension, true);
    if (overwrite) {
        if (indexState == kPathProtected) {
            ZYLBatUtil::PutInLog(LogText::kOutputFileProtected);
            return kTargetIndexProtected;
        }
        return kTargetValid;
    }
    if (indexState == kPathWritable || indexState == kPathProtected) {
        ZYLBatUtil::PutInLog(LogText::kOutputFileExists);
        return kTargetIndexExists;
    }
    return kTargetValid;
}
