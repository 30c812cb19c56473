// Whether a status record's mode names a directory or a regular file.
#pragma once

#include "platform/ZYLFoundation.h"

namespace ZYLGenerationRun {

// The whole type field is compared, not a single bit: on POSIX a socket (0xC000) or a block
// device (0x6000) also carries the directory or the regular-file bit, and is neither.
inline bool HasRequiredKind(const ZYLStatRecord& info, bool isFile) {
    const unsigned kFileTypeMask = 0xF000;
    const unsigned kDirectoryType = 0x4000;
    const unsigned kRegularFileType = 0x8000;
    return (static_cast<unsigned>(info.st_mode) & kFileTypeMask) ==
           (isFile ? kRegularFileType : kDirectoryType);
}

}  // namespace ZYLGenerationRun
