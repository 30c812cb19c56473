#include <unistd.h>

#include "HostFiles.h"

namespace ZYLBatch {

// Line ends are never translated here.
void MakeStandardOutputBinary() {}

bool StandardErrorIsTerminal() {
    return isatty(STDERR_FILENO) != 0;
}

}  // namespace ZYLBatch
