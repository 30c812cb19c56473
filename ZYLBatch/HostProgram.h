// The host program as a whole: parses the command line, reads the job file, loads the job
// library and runs the job. Exit statuses: run 0 (the job succeeded) or 1 (it failed); qst what
// batchmainQST answered; 2 for a host error, reported in one line on standard error, when no job
// is run.
#pragma once

#include <string>
#include <vector>

namespace ZYLBatch {

// args: UTF-8, the program's name first.
int RunHostProgram(const std::vector<std::string>& args);

}  // namespace ZYLBatch
