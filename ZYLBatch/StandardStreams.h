// The host's standard output, each system its own way (posix/ and win32/ StandardStreams.cpp);
// whether standard error is a terminal is the system layer's (ZYLTerminal.h).
#pragma once

namespace ZYLBatch {

// Standard output without any translation of line ends.
void MakeStandardOutputBinary();

}  // namespace ZYLBatch
