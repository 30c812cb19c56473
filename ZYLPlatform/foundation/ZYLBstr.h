// BSTR allocation, the seam between the portable string class and the backends; the text in a
// BSTR is converted by the one UTF-8/UTF-16 conversion (ZYLUtfText.h). On Windows a BSTR comes from
// the SysAllocString family; on POSIX from our own allocator with the same layout (a 32-bit byte
// length before the units, a zero unit after).
#pragma once

#include <string>
#include <string_view>

#include "platform/ZYLPlatformExport.h"

namespace ZYLBstr {

BSTR Allocate(std::u16string_view units);
void Free(BSTR text);
// Number of 16-bit units, 0 for null.
unsigned Length(BSTR text);

// Makes a BSTR that stays with the platform until the job ends.
BSTR AllocateForJob(std::string_view utf8);

}  // namespace ZYLBstr
