// What a batch run does with each job of its part, decided before any job starts, from the whole
// job list as it was read once, the part, the report that a resumed run continues and the
// directories (or the files named for one job): its files, its index, and whether it runs, is
// left out for having succeeded, or cannot run (invalid). A run follows the plan; a dry run
// prints it; a job that runs in this process is the plan of a list of one.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "job/JobFileReading.h"
#include "report/ResumeReport.h"
#include "runner/PrivateFiles.h"
#include "runner/Shard.h"

namespace ZYLBatch {

// A job file of the whole list as the run read it.
struct ListedJob {
    std::string jobFile;
    std::optional<std::string> index;  // the index it writes (JobIndexPath), when it names one
    std::string content;               // JobContentKey of the bytes read, when read
    int faultLine = 0;                 // the line of the fault, 0 when it is not in a line
    std::string fault;                 // why it cannot run (unreadable, malformed), or empty
    std::string checkedCopy;           // the bytes read, as a file for its host (its part only)
    FileIdentity copyIdentity;         // that file as it was made
};

struct PlanSettings {
    std::optional<Shard> shard;                // the part that runs; none for the whole list
    std::optional<std::string> logDir;         // DIR/<job file name>.log and .stderr
    std::optional<std::string> stateDir;       // DIR/<job file name>.states
    std::optional<std::string> log;            // the one job's log, without a log directory
    std::optional<std::string> state;          // the one job's states, without a state directory
    const EarlierOutcomes* resumed = nullptr;  // the report that a resumed run continues
    std::string resumedPath;                   // its file, as the causes name it
};

struct PlannedJob {
    enum class Action { Run, SkipSucceeded, Invalid };
    std::string jobFile;
    std::size_t position = 0;  // in the whole list, from 0
    Shard part;
    std::optional<std::string> index;
    std::string content;
    std::string checkedCopy;
    FileIdentity copyIdentity;
    std::optional<std::string> log;          // in the log directory, or the one job's log
    std::optional<std::string> errorOutput;  // with a log directory, beside the log
    std::optional<std::string> states;       // in the state directory, or the one job's states
    Action action = Action::Run;
    std::string cause;    // why it is invalid (or where it succeeded), as the report says it
    std::string message;  // an invalid job's host line: "<job file>:4: a line without ..."
};

// The job file named jobFile as read (a checked copy is the run's to make).
ListedJob ListedJobOf(const std::string& jobFile, const JobFileRead& read);

// Equal keys for two paths that name one file (FileKeys::Key in a run).
using FileKeyOf = std::function<std::string(const std::string& path)>;

// The jobs of the part, in the order of the list. Invalid: a job file that could not be read or
// is malformed; a job that writes the index file of another job of the whole list (every part
// sees every job: neither of the two runs, unless one already succeeded in the resumed report,
// which is left out and the other is invalid); a job that writes an index that the resumed
// report says another job wrote; two jobs whose logs or states would be one file (neither runs).
// Keys are asked once for each job and each report line: no pair of jobs is compared.
std::vector<PlannedJob> PlanBatch(const std::vector<ListedJob>& listed,
                                  const PlanSettings& settings, const FileKeyOf& keyOf);

// Why a run of the part may not continue the report, or empty: it was made by a run of another
// part or of another split (its summaries say), or it holds a job of the list that is in another
// part now (the list changed since).
std::string ResumedPartRefusal(const std::vector<std::string>& listed,
                               const std::optional<Shard>& shard, const EarlierOutcomes& report,
                               const std::string& reportPath);

// "run", "skip" or "invalid".
const char* ActionName(PlannedJob::Action action);

// The dry run's line of a job, without its line end: part, action, job file, index ("-" for
// none) and cause ("-" for none), separated by tabs, every text as ShownText shows it.
std::string PlanLine(const PlannedJob& job);

}  // namespace ZYLBatch
