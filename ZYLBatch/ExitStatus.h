// The exit statuses of ZYLBatch, each with what it tells its caller (--help, the man page and
// docs/HOST.md say the same). A batch run reads its child hosts' statuses by them too. The qst
// entry's answer is its own: the host exits with it as the entry gave it.
#pragma once

namespace ZYLBatch {

// The job, or every job of a batch, succeeded; a dry run found every job valid; --help and
// --version.
constexpr int kSucceeded = 0;

// The job answered -1 (its log says why); in a batch, a job failed, did not start or could not run
// (an invalid job, while the others ran), or the run halted.
constexpr int kJobFailed = 1;

// A host error, with its line "ZYLBatch: ..." on standard error; a dry run found an invalid job.
constexpr int kHostError = 2;

// A batch run in which every job that did not succeed timed out: a scheduler may try again.
constexpr int kOnlyTimedOut = 3;

}  // namespace ZYLBatch
