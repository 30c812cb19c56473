// An earlier run's report as a resumed run reads it: for each job, its last line's outcome and
// the content it ran.
#pragma once

#include <map>
#include <string>

#include "HostError.h"

namespace ZYLBatch {

struct EarlierOutcome {
    bool succeeded = false;
    std::string content;  // JobContentKey of what ran, empty when the line has none
};

// The jobs by their "job" field as it stands in the report (the JSON literal, quotes included,
// which JsonString of the job file gives again). A later line of a job replaces an earlier one,
// as an appended report holds the attempts of several runs; a last line cut short (a runner
// killed while it wrote) is left out. False with the error when the file cannot be read.
bool ReadEarlierOutcomes(const std::string& path, std::map<std::string, EarlierOutcome>& outcomes,
                         SystemError& error);

}  // namespace ZYLBatch
