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
};

// Runs batchmain once as the current batch of setup.
inline JobOutcome RunBatchMain(const ZYLHost::BatchSetup& setup) {
    ZYLHost::ScopedJob job(setup);
    JobOutcome outcome;
    outcome.answer = batchmain();
    outcome.log = ZYLHost::CapturedLog();
    outcome.states = ZYLHost::CapturedStates();
    return outcome;
}

}  // namespace ZYLTest
