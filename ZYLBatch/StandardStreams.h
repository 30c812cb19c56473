// The host's standard streams, each system its own way (posix/ and win32/ StandardStreams.cpp).
#pragma once

namespace ZYLBatch {

// Standard output without any translation of line ends.
void MakeStandardOutputBinary();

// Whether standard error is a terminal.
bool StandardErrorIsTerminal();

}  // namespace ZYLBatch
