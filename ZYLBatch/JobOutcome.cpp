#include "JobOutcome.h"

#include "ExitStatus.h"

namespace ZYLBatch {

namespace {

// What the job publishes once it is over, whether it succeeded or failed.
constexpr int kJobOver = 100;

const char kEndedEarly[] = "ended before the job finished";

}  // namespace

std::optional<std::string> ExitStatusCause(int status) {
    switch (status) {
        case kSucceeded:
            return std::nullopt;
        case kJobFailed:
            return std::string("the job answered -1 (its log says why)");
        case kHostError:
            return std::string("a host error (on the job's standard error)");
        default:
            return "ended with exit status " + std::to_string(status);
    }
}

void JudgeJobEnd(JobRecord& record) {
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
    record.cause = ExitStatusCause(status);
}

}  // namespace ZYLBatch
