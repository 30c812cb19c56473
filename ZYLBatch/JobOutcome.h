// How a job ended, judged from what its host left: its exit status or the signal that ended it,
// and the states the job published.
#pragma once

#include <optional>
#include <string>

#include "BatchReport.h"

namespace ZYLBatch {

// The cause of the failure that the host's exit status tells (0 tells none): the job answered -1,
// a host error, another status.
std::optional<std::string> ExitStatusCause(int status);

// Judges a job of a batch run from record.exitStatus, record.signal and record.states, and sets
// its outcome, answer and cause. It succeeded only when its host exited with 0 and the job
// published 100, the state of a job that is over: a host that ended with 0 before (under Wine a
// stop signal ends a program so) did not finish the job.
void JudgeJobEnd(JobRecord& record);

}  // namespace ZYLBatch
