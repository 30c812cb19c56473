/*
 * Keeps the C runtime from writing each line feed on standard output as CR LF.
 */
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "StandardStreams.h"

namespace ZYLBatch {

void MakeStandardOutputBinary() {
    _setmode(_fileno(stdout), _O_BINARY);
}

}  // namespace ZYLBatch
