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

// The jobs of a report by their "job" field: the JSON literal as it stands, quotes included
// (which JsonString of the job file gives again), and the same with "\" and "/" as one, so that
// a report written on Windows ("jobs\\j1.job") resumes on Linux ("jobs/j1.job") and back.
class EarlierOutcomes {
  public:
    // A later line of a job replaces an earlier one, as an appended report holds the attempts of
    // several runs.
    void Record(const std::string& jobLiteral, const EarlierOutcome& outcome);

    // Whether the job file's last line says that it succeeded with this content. The last line
    // of its name with either separator must say so, and so must the last line of its name as
    // it is spelt here, when there is one: two files whose names differ only by a separator (on
    // POSIX "a\b.job" and "a/b.job" are two) never pass for each other's success.
    bool SucceededWith(const std::string& jobFile, const std::string& content) const;

  private:
    std::map<std::string, EarlierOutcome> m_byName;
    std::map<std::string, EarlierOutcome> m_bySeparatorBlindName;
};

// Reads the report's job lines. A line ends with LF, CR LF or a bare CR; a UTF-8 byte order mark
// before a line (a report saved by a Windows editor) is passed over; a line is a job's when it is
// one whole JSON object that starts with its "job" field, so that a last line cut short (a runner
// killed while it wrote) is left out while a whole last line without its line end counts. False
// with the error when the file cannot be read.
bool ReadEarlierOutcomes(const std::string& path, EarlierOutcomes& outcomes, SystemError& error);

}  // namespace ZYLBatch
