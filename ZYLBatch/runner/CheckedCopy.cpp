#include "runner/CheckedCopy.h"

#include "runner/PrivateFiles.h"

namespace ZYLBatch {

bool IsTheCheckedCopy(const PlannedJob& job, SystemError& error) {
    if (IsTheFileWritten(job.checkedCopy, job.copyIdentity, error)) return true;
    error.text = "the checked copy of the job file, " + job.checkedCopy +
                 ", is not the file the run wrote: " + error.text;
    return false;
}

}  // namespace ZYLBatch
