// The order in which the coherence check sorts directories. Internal to the job library.
#pragma once

#include "platform/ZYLUnicodeString.h"

namespace ZYLEnvironment {

// For QuickSort: 0 when either entry is absent or both texts are equal, -1 when the first text
// orders before the second, 1 otherwise.
int PathOrder(ZYLUnicodeString* first, ZYLUnicodeString* second);

}  // namespace ZYLEnvironment
