/*
 * Decides a job's outcome and words the reason for a failure. JudgeJobEnd rules out a signal, then
 * a missing exit status, then a success without the final state, and leaves the other statuses to
 * ExitStatusCause. That in turn uses LastLineAfter to quote the job's log or the host's error
 * output.
 */
#include "runner/JobOutcome.h"

#include "ExitStatus.h"

namespace ZYLBatch {

namespace {

// What the job publishes once it is over, whether it succeeded or failed.
constexpr int kJobOver = 100;

const char kEndedEarly[] = "ended before the job finished";
const char kErrorLineStart[] = "ERROR : ";
const char kHostLineStart[] = "ZYLBatch: ";

}  // namespace

// Searches backwards and accepts a match only at the start of a line. In "ERROR : a\nxERROR : b"
// the match after "x" is passed over and the result is "a". A line with nothing after start gives
// an empty string, not none.
std::optional<std::string> LastLineAfter(const std::string& text, const std::string& start) {
    std::size_t at = text.size();
    while (at > 0) {
        const std::size_t found = text.rfind(start, at - 1);
        if (found == std::string::npos) return std::nullopt;
        if (found == 0 || text[found - 1] == '\n') {
            const std::size_t rest = found + start.size();
            std::size_t end = text.find('\n', rest);
            if (end == std::string::npos) end = text.size();
            if (end > rest && text[end - 1] == '\r') --end;
            return text.substr(rest, end - rest);
        }
        // The next search starts before this match, so at shrinks on each turn and the loop ends.
        at = found;
    }
    return std::nullopt;
}

std::optional<std::string> ExitStatusCause(int status, const std::string& log,
                                           const std::string& errorOutput) {
    switch (status) {
        case kSucceeded:
            return std::nullopt;
        case kJobFailed:
            // The job's log ends with the error that ended it.
            if (const std::optional<std::string> line = LastLineAfter(log, kErrorLineStart)) {
                return "the job answered -1: " + *line;
            }
            return std::string("the job answered -1 (its log says why)");
        case kHostError:
            if (const std::optional<std::string> line =
                    LastLineAfter(errorOutput, kHostLineStart)) {
                return "a host error: " + *line;
            }
            return std::string("a host error (on the job's standard error)");
        default:
            return "ended with exit status " + std::to_string(status);
    }
}

void JudgeJobEnd(JobRecord& record, const std::string& log) {
    const std::string errorOutput = record.errorOutput.value_or(std::string());
    // Failed is the starting point and the old answer is dropped, so the early returns below need
    // to set only the cause.
    record.outcome = JobRecord::Outcome::Failed;
    record.answer.reset();
    if (record.signal != 0) {
        record.cause = "ended by signal " + std::to_string(record.signal);
        return;
    }
    if (!record.exitStatus) {
        record.cause = kEndedEarly;
        return;
    }
    const int status = *record.exitStatus;
    if (status == kSucceeded) {
        // The last state counts, not just any: 100 followed by another state is still an early
        // end.
        if (record.states.empty() || record.states.back() != kJobOver) {
            record.cause = kEndedEarly;
            return;
        }
        record.outcome = JobRecord::Outcome::Succeeded;
        record.answer = 0;
        record.cause.reset();
        return;
    }
    if (status == kJobFailed) record.answer = -1;
    record.cause = ExitStatusCause(status, log, errorOutput);
}

}  // namespace ZYLBatch
