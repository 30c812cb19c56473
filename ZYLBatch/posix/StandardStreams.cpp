#include <unistd.h>

#include "StandardStreams.h"

namespace ZYLBatch {

// Line ends are never translated here.
void MakeStandardOutputBinary() {}

bool StandardErrorIsTerminal() {
    return isatty(STDERR_FILENO) != 0;
}

}  // namespace ZYLBatch
