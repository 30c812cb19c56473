// How a job ended, judged from what its host left: its exit status or the signal that ended it,
// and the states the job published.
#pragma once

#include <optional>
#include <string>

#include "BatchReport.h"

namespace ZYLBatch {

// The text of the log's last "ERROR : " line, without that start and its line end; none when no
// line starts so.
std::optional<std::string> LastErrorLine(const std::string& log);

// The cause of the failure that the host's exit status tells (0 tells none): the job answered -1,
// with the job's own reason from its log where it gave one, a host error, another status.
std::optional<std::string> ExitStatusCause(int status, const std::string& log);

// Judges a job of a batch run from record.exitStatus, record.signal, record.states and its log,
// and sets its outcome, answer and cause. It succeeded only when its host exited with 0 and the job
// published 100, the state of a job that is over: a host that ended with 0 before (under Wine a
// stop signal ends a program so) did not finish the job.
void JudgeJobEnd(JobRecord& record, const std::string& log);

}  // namespace ZYLBatch
