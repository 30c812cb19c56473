#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "StandardStreams.h"

namespace ZYLBatch {

void MakeStandardOutputBinary() {
    _setmode(_fileno(stdout), _O_BINARY);
}

bool StandardErrorIsTerminal() {
    return _isatty(_fileno(stderr)) != 0;
}

}  // namespace ZYLBatch
