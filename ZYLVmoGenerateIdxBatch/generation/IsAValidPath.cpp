/*
 * Classifies a path by emptiness first, then by status and kind, and finally by write access.
 */
#include "ZYLVmoGenerateIdxBatch.h"
#include "generation/GenerationCodes.h"
#include "generation/PathKind.h"
#include "platform/ZYLFoundation.h"

int IsAValidPath(const ZYLUnicodeString& path, bool isFile) {
    using namespace ZYLGenerationRun;
    if (path.IsNull()) return kPathEmpty;

    ZYLStatRecord info{};
    // A writable regular file ends here when isFile is false.
    if (ZYLGetFileInfo(path.CastToCharPtr(), &info) != 0 || !HasRequiredKind(info, isFile)) {
        return kPathMissing;
    }
    const int kWriting = 2;
    return ZYLFileAccess(path.CastToCharPtr(), kWriting) != 0 ? kPathProtected : kPathWritable;
}
