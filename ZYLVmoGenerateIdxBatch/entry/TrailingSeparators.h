// Removal of the separators that end a path, the normal form of the job's directories.
#pragma once

#include "platform/ZYLUnicodeString.h"

namespace ZYLEntry {

// Removes every trailing backslash and slash, in any mix; a text made only of separators becomes
// the empty text. Separators elsewhere and all other characters stay. A drive root (a letter, a
// colon, then only separators) keeps one backslash instead: "K:" alone would name the drive's
// current directory, not its root.
void TrimTrailingSeparators(ZYLUnicodeString& ioPath);

}  // namespace ZYLEntry
