// The host's own errors, in one form for the whole program: one line on standard error,
// "ZYLBatch: <file or argument>: <what>: <cause>", and the exit status that goes with it.
#pragma once

#include <string>

namespace ZYLBatch {

constexpr int kHostError = 2;

// Writes "ZYLBatch: <message>" as a line on standard error, its control characters escaped as
// ShownText does; answers kHostError.
int HostError(const std::string& message);

}  // namespace ZYLBatch
