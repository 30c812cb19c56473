// The host's own errors, in one form for the whole program: one line on standard error,
// "ZYLBatch: <file or argument>: <what>: <cause>", and the exit status that goes with it.
#pragma once

#include <string>
#include <system_error>

#include "ExitStatus.h"
#include "ZYLSystemError.h"

namespace ZYLBatch {

// The host's one error convention: a fallible function answers whether it succeeded (or a null
// pointer) and leaves the failure in a ZYLSystem::SystemError out-parameter, the system layer's
// code and one line of text. An out-parameter rather than a returned error, so that a call reads
// as the condition it tests and a null FILE* keeps its meaning. Every cause the host prints is that
// text, so a system's words reach a message through the system layer's one translation. Checking
// the operator's own words (the command line, a job file, a shard) asks nothing of the system and
// answers what is wrong in words of its own.
using ZYLSystem::SystemError;

// The failure that a C library call reported through errno; "unknown error" when it left errno
// unset (EIO then stands for it).
SystemError ErrnoFailure(int code);

// The failure that a std::filesystem call reported, its text by the same translation.
SystemError ErrorCodeFailure(const std::error_code& code);

// Writes "ZYLBatch: <message>" as a line on standard error, its control characters escaped as
// ShownText does; answers kHostError (ExitStatus.h).
int HostError(const std::string& message);

}  // namespace ZYLBatch
