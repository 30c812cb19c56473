// How a job ended, judged from what its host left: its exit status or the signal that ended it,
// and the states the job published.
#pragma once

#include <optional>
#include <string>

#include "report/BatchReport.h"

namespace ZYLBatch {

// The rest of the text's last line that begins with start, without its line end (LF or CR LF);
// none when no line begins so.
std::optional<std::string> LastLineAfter(const std::string& text, const std::string& start);

// The cause of the failure that the host's exit status tells (0 tells none): the job answered -1,
// with the job's own reason, its log's last "ERROR : " line, where it gave one; a host error, with
// the host's last "ZYLBatch: " line on its standard error where it wrote one; another status.
std::optional<std::string> ExitStatusCause(int status, const std::string& log,
                                           const std::string& errorOutput);

// Judges a job of a batch run from record.exitStatus, record.signal, record.states,
// record.errorOutput and its log, and sets its outcome, answer and cause. It succeeded only when
// its host exited with 0 and the job published 100, the state of a job that is over: a host that
// ended with 0 before (under Wine a stop signal ends a program so) did not finish the job.
void JudgeJobEnd(JobRecord& record, const std::string& log);

}  // namespace ZYLBatch
