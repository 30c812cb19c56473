// The BSTRs that the platform hands out and keeps: every BSTR made by ZYLBstr::AllocateForJob
// (parameter values, ConvertToBSTR results) stays registered here until the job ends, or until the
// process exits.
#pragma once

#include <cstddef>

namespace ZYLJobArena {

// Frees every registered BSTR (EndJob calls it).
void ReleaseAll();

// Number of BSTRs registered and not yet released.
std::size_t Count();

}  // namespace ZYLJobArena
