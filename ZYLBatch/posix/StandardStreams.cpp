#include "StandardStreams.h"

namespace ZYLBatch {

// Line ends are never translated here.
void MakeStandardOutputBinary() {}

}  // namespace ZYLBatch
