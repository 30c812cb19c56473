// One call of an entry point of the job library, with everything the job was handed released at
// its end, so that one process can run any number of jobs one after the other.
#pragma once

#include <string>
#include <vector>

#include "batch/ZYLBatchHostModel.h"
#include "job/JobLibrary.h"

namespace ZYLBatch {

// Makes setup the current batch, calls batchmain and ends the job. Answers what batchmain
// answered; -1, with a line on standard error, when the job ran out of memory.
int RunJob(const ZYLHost::BatchSetup& setup, BatchMainFunction batchmain);

// Calls batchmainQST with argv = arguments (the program's name first) and argc = their number,
// outside any batch, then releases what the call was handed. Answers what it answered.
int RunCommandLineEntry(const std::vector<std::string>& arguments, BatchMainQSTFunction entry);

}  // namespace ZYLBatch
