// A run of several job files: each job in a host process of its own (this program, started
// again for one job file), up to a given number at once, their logs kept apart, a report a
// program can read, and a stop that reaches every running job.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace ZYLBatch {

class HostProcesses;
class ScratchDirectory;
struct PlannedJob;

struct BatchSettings {
    std::size_t jobs = 1;  // how many at once; 0 for the number of processors
    std::string library;   // the job library that every job's host loads
    std::optional<std::string> logDir;
    std::optional<std::string> stateDir;
    std::optional<std::string> report;
    bool appendReport = false;           // a resumed run adds to the report it read
    std::size_t retries = 0;             // how many times a failed job starts again
    long timeoutSeconds = 0;             // 0: no time limit
    std::size_t haltAfter = 0;           // 0: never halt
    std::optional<std::string> shard;    // for the summary: "2/4"
    std::optional<std::string> resumed;  // for the summary: the report read
};

// Follows the plan (BatchPlan.h): checks what can fail before any job starts (a report that
// cannot be opened), reports each invalid job (on standard error and in the report, before any job
// starts), counts the jobs left out for having succeeded and then runs the others in their order
// as children, their files that have no place of their own in scratch.
// A failed job starts again up to settings.retries times; a job over its time is stopped and
// timed out; once settings.haltAfter jobs failed no new one starts. Answers 0 when every job
// succeeded, 3 when every job that did not succeed timed out, 1 otherwise (an invalid job too), and
// 2 after a host error line when no job was started. A stop request (also one that came before)
// ends the process by that request, after the running jobs have ended, the report has been written
// and scratch has been removed.
int RunBatch(const BatchSettings& settings, const std::vector<PlannedJob>& plan,
             ScratchDirectory& scratch, HostProcesses& children);

}  // namespace ZYLBatch
