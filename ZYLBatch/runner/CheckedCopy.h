// Before a job's host starts: the copy of the job file it is to run is the one the run wrote.
#pragma once

#include "HostError.h"
#include "runner/BatchPlan.h"

namespace ZYLBatch {

// Whether the job's checked copy is still the file that the run made (IsTheFileWritten), so that
// a file put in its place is never run. False with the cause, which names the copy.
bool IsTheCheckedCopy(const PlannedJob& job, SystemError& error);

}  // namespace ZYLBatch
