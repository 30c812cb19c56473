// Scratch mode: while TRV_QST_OUT exists, the batch job sends its input and output directories
// into the scratch directory that TRV_QST_TMP names.
#pragma once

#include "platform/ZYLUnicodeString.h"

namespace ZYLEntry {

// True when scratch mode is on and TRV_QST_TMP can be read (an empty value included);
// oDirectory then holds that value as read, untrimmed.
bool GetScratchDirectory(ZYLUnicodeString& oDirectory);

// The scratch directory of input i (from 1): odd inputs get scratch\i, the even input after each
// gets scratch\<i-1>\resources\knowledge.
ZYLUnicodeString ScratchInputDirectory(const ZYLUnicodeString& iScratchDirectory, int iInput);

// Creates the scratch directory of one input. An empty scratch directory would put the directory
// at the root of the file system, and the job cannot succeed without an output directory anyway,
// so nothing is created then.
void CreateScratchInputDirectory(const ZYLUnicodeString& iScratchDirectory,
                                 const ZYLUnicodeString& iInputDirectory);

}  // namespace ZYLEntry
