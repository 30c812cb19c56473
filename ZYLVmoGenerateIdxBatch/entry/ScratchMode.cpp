/*
 * Redirects the job's directories into a scratch area, with inputs taken in pairs: an even input
 * lies below the directory of the odd one before it.
 */
#include "entry/ScratchMode.h"

#include "ZYLVmoGenerateIdxBatch.h"
#include "platform/ZYLFoundation.h"

namespace ZYLEntry {

bool GetScratchDirectory(ZYLUnicodeString& oDirectory) {
    // TRV_QST_TMP has no effect on its own, since the mode is tested first.
    if (!IsQSTMode()) return false;
    return GetEnvVar("TRV_QST_TMP", oDirectory);
}

ZYLUnicodeString ScratchInputDirectory(const ZYLUnicodeString& iScratchDirectory, int iInput) {
    // Input 3 gives scratch\3 and input 4 gives scratch\3\resources\knowledge.
    const bool pairsWithPrevious = iInput % 2 == 0;
    ZYLUnicodeString number;
    number.BuildFromNum(pairsWithPrevious ? iInput - 1 : iInput, "%d");
    ZYLUnicodeString directory = iScratchDirectory + "\\" + number;
    if (pairsWithPrevious) directory += "\\resources\\knowledge";
    return directory;
}

void CreateScratchInputDirectory(const ZYLUnicodeString& iScratchDirectory,
                                 const ZYLUnicodeString& iInputDirectory) {
    if (iScratchDirectory.IsNull()) return;
    // Whether it worked shows later, when the generator scans it.
    ZYLCreateDirectory(iInputDirectory.CastToCharPtr());
}

}  // namespace ZYLEntry
