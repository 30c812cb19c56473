// Reading one parameter of a batch parameter set as text.
#pragma once

#include "platform/ZYLBatchHost.h"
#include "platform/ZYLUnicodeString.h"

namespace ZYLEntry {

// False when the set cannot give the parameter. Otherwise oValue holds its value (the empty text
// when the host leaves the value unset). The name and the value stay with the host.
bool ReadBatchParameter(ZYLIABatchParameters& iSet, const ZYLUnicodeString& iName,
                        ZYLUnicodeString& oValue);

}  // namespace ZYLEntry
