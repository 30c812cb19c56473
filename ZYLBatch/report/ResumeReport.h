// An earlier run's report as a resumed run reads it: for each job, its last line's outcome, the
// content it ran and the index it named; and which part of a split each run that wrote it ran.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "HostError.h"

namespace ZYLBatch {

struct EarlierOutcome {
    bool succeeded = false;
    std::string content;               // JobContentKey of what ran, empty when the line has none
    std::optional<std::string> index;  // the index file the line names, decoded
};

// The jobs of a report by their "job" field: the JSON literal as it stands, quotes included
// (which JsonString of the job file gives again), and the same with "\" and "/" as one, so that
// a report written on Windows ("jobs\\j1.job") resumes on Linux ("jobs/j1.job") and back.
class EarlierOutcomes {
  public:
    // A later line of a job replaces an earlier one, as an appended report holds the attempts of
    // several runs.
    void Record(const std::string& jobLiteral, const EarlierOutcome& outcome);

    // The job files of the resumed run, all of its parts.
    void ListJobs(const std::vector<std::string>& jobFiles);

    // Whether the job file's last line says that it succeeded with this content. The last line
    // of its name with either separator must say so; where the run lists another job file whose
    // name differs from this one only by a separator (on POSIX "a\b.job" and "a/b.job" are two
    // files), so must the last line of its name as it is spelt here, when there is one, so that
    // the two never pass for each other's success. A name that is not UTF-8 has never succeeded:
    // the report writes its other bytes as U+FFFD, the text of other names as well.
    bool SucceededWith(const std::string& jobFile, const std::string& content) const;

    // Each job's last line by the literal as the report spells it.
    const std::map<std::string, EarlierOutcome>& Jobs() const { return m_byName; }

    // The literal with "\" and "/" as one: two literals of one job file give one name.
    static std::string SeparatorBlindName(const std::string& jobLiteral);

    // The "shard" of each summary, once each: "2/8", or none for a run of the whole list.
    void RecordPart(const std::optional<std::string>& part);
    const std::vector<std::optional<std::string>>& Parts() const { return m_parts; }

  private:
    std::map<std::string, EarlierOutcome> m_byName;
    std::map<std::string, EarlierOutcome> m_bySeparatorBlindName;
    std::vector<std::optional<std::string>> m_parts;
    std::set<std::string> m_spelledApart;  // separator-blind names the run lists spelt two ways
};

// Reads the report's job lines and its summaries' parts. A line ends with LF, CR LF or a bare CR; a
// UTF-8 byte order mark before a line (a report saved by a Windows editor) is passed over; a line
// is a job's when it is one whole JSON object that starts with its "job" field, so that a last line
// cut short (a runner killed while it wrote) is left out while a whole last line without its line
// end counts. False with the error when the file cannot be read.
bool ReadEarlierOutcomes(const std::string& path, EarlierOutcomes& outcomes, SystemError& error);

}  // namespace ZYLBatch
