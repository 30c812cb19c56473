/*
 * Turns what a finished host left behind into an outcome, an answer and a one-line cause.
 * JudgeJobEnd weighs the evidence in order: the signal, a missing exit status, then the status
 * itself. It hands a nonzero status to ExitStatusCause, which searches the log through
 * LastErrorLine only when the job itself failed.
 */
#include "JobOutcome.h"

#include "ExitStatus.h"

namespace ZYLBatch {

namespace {

// What the job publishes once it is over, whether it succeeded or failed.
constexpr int kJobOver = 100;

const char kEndedEarly[] = "ended before the job finished";
const char kErrorLineStart[] = "ERROR : ";

}  // namespace

std::optional<std::string> LastErrorLine(const std::string& log) {
    // The last line that starts so: the job's log ends with the error that ended it.
    std::size_t at = log.size();
    while (at > 0) {
        // Searching from at - 1 moves each pass strictly left, so the loop ends; a match in the
        // middle of a line is passed over.
        const std::size_t found = log.rfind(kErrorLineStart, at - 1);
        if (found == std::string::npos) return std::nullopt;
        if (found == 0 || log[found - 1] == '\n') {
            // sizeof counts the terminating null: 9 - 1 skips the 8 characters of the start.
            const std::size_t text = found + sizeof kErrorLineStart - 1;
            std::size_t end = log.find('\n', text);
            if (end == std::string::npos) end = log.size();
            if (end > text && log[end - 1] == '\r') --end;
            return log.substr(text, end - text);
        }
        at = found;
    }
    return std::nullopt;
}

std::optional<std::string> ExitStatusCause(int status, const std::string& log) {
    switch (status) {
        case kSucceeded:
            return std::nullopt;
        case kJobFailed:
            if (const std::optional<std::string> line = LastErrorLine(log)) {
                return "the job answered -1: " + *line;
            }
            return std::string("the job answered -1 (its log says why)");
        case kHostError:
            return std::string("a host error (on the job's standard error)");
        default:
            return "ended with exit status " + std::to_string(status);
    }
}

void JudgeJobEnd(JobRecord& record, const std::string& log) {
    record.outcome = JobRecord::Outcome::Failed;
    // Cleared first, so that a signal or an early end leaves no answer in the record.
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
        // Only the last state counts: 100 followed by another state is still unfinished.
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
    record.cause = ExitStatusCause(status, log);
}

}  // namespace ZYLBatch
