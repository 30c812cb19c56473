// A job file read once from its file and checked: the batch it describes and the bytes that were
// checked, or what is wrong with it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "batch/ZYLBatchHostModel.h"
#include "job/JobFile.h"

namespace ZYLBatch {

struct JobFileRead {
    std::optional<ZYLHost::BatchSetup> setup;  // none when the file cannot be read or is malformed
    std::string text;                          // the bytes read, with a setup
    std::vector<JobFileName> names;            // with a setup
    int faultLine = 0;                         // the fault's line, 0 when it is not in a line
    std::string fault;                         // without a setup: what is wrong, one line
};

// Reads a regular file of at most 4 MiB (no further than one byte past that) and checks it.
JobFileRead ReadJobFileOnce(const std::string& path);

// "<name>:<line>: <fault>" or "<name>: <fault>": the host's line for a job file that cannot run.
std::string JobFileFaultLine(const std::string& name, int faultLine, const std::string& fault);

}  // namespace ZYLBatch
