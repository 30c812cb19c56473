// The BSTRs that the platform hands out and keeps: every BSTR made by ZYLBstr::AllocateForJob
// (parameter values, ConvertToBSTR results) stays registered here until the job ends, or until the
// process exits.
#pragma once

#include <cstddef>

#include "platform/ZYLPlatformExport.h"

namespace ZYLJobArena {

// Frees every registered BSTR (EndJob calls it).
ZYLPLATFORM_API void ReleaseAll();

// Number of BSTRs registered and not yet released.
ZYLPLATFORM_API std::size_t Count();

}  // namespace ZYLJobArena
