// Running batchmain once as the current batch of a job, and what it did. Header only: the support
// library itself links neither the job library nor the platform; the tests that use this do.
#pragma once

#include <string>
#include <vector>

#include "ZYLVmoGenerateIdxBatch.h"
#include "batch/ZYLBatchHostModel.h"

namespace ZYLTest {

// What one batchmain call did.
struct JobOutcome {
    int answer = 0;
    std::string log;
    std::vector<int> states;
    // The log with each publication at its place, as "<state N>".
    std::string sequence;
};

// The marker that stands for a publication in JobOutcome::sequence.
inline std::string Published(int state) {
    return "<state " + std::to_string(state) + ">";
}

// Runs batchmain once as the current batch of setup.
inline JobOutcome RunBatchMain(const ZYLHost::BatchSetup& setup) {
    ZYLHost::ScopedJob job(setup);
    JobOutcome outcome;
    outcome.answer = batchmain();
    outcome.log = ZYLHost::CapturedLog();
    outcome.states = ZYLHost::CapturedStates();
    outcome.sequence = ZYLHost::CapturedSequence();
    return outcome;
}

}  // namespace ZYLTest
