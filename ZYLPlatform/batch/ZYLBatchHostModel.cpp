// The host side of the batch host: the running job, the captured log and states, and the sinks.
#include "batch/ZYLBatchHostModel.h"

#include <memory>
#include <string>
#include <utility>

#include "batch/ZYLBatchHostState.h"
#include "batch/ZYLBatchObjects.h"
#include "foundation/ZYLJobArena.h"

namespace {

// The batch keeps a reference to setup, so setup is declared first and is destroyed last. The job
// is held on the heap, so moving its owner does not move setup.
struct Job {
    ZYLHost::BatchSetup setup;
    std::unique_ptr<ZYLHostObjects::Batch> batch;
    std::unique_ptr<ZYLBatStatePub> statePublisher;
};

// Survives from job to job: the captured texts stay readable after a job ends, and the sinks and
// the capture switch hold until they are set again.
struct Host {
    std::unique_ptr<Job> job;
    std::string log;
    std::vector<int> states;
    std::string sequence;
    bool capture = true;
    std::function<void(std::string_view)> logSink;
    std::function<void(int)> stateSink;
};

// A job left running at exit goes with the host, so leak checkers stay quiet.
Host& TheHost() {
    static Host host;
    return host;
}

}  // namespace

namespace ZYLHost {

// Ends the previous job first, which also frees its BSTRs, then builds the new job completely
// before making it current and emptying the captures.
void BeginJob(const BatchSetup& setup) {
    EndJob();
    auto job = std::make_unique<Job>();
    job->setup = setup;
    if (setup.hasCurrentBatch) {
        // Built from the job's own copy, not from the caller's setup, because the batch refers to
        // it for as long as it lives.
        job->batch = std::make_unique<ZYLHostObjects::Batch>(job->setup);
    }
    if (setup.hasStatePublisher) job->statePublisher = std::make_unique<ZYLBatStatePub>();
    Host& host = TheHost();
    host.job = std::move(job);
    host.log.clear();
    host.states.clear();
    host.sequence.clear();
}

// Does nothing harmful when no job runs. Afterwards the batch, sets, parameters and BSTRs handed
// to the job are gone, while the captured log and states remain.
void EndJob() {
    TheHost().job.reset();
    ZYLJobArena::ReleaseAll();
}

const std::string& CapturedLog() {
    return TheHost().log;
}
const std::vector<int>& CapturedStates() {
    return TheHost().states;
}
const std::string& CapturedSequence() {
    return TheHost().sequence;
}

void ClearCaptured() {
    TheHost().log.clear();
    TheHost().states.clear();
    TheHost().sequence.clear();
}

// An empty function switches the sink off.
void SetLogSink(std::function<void(std::string_view)> sink) {
    TheHost().logSink = std::move(sink);
}
void SetStateSink(std::function<void(int)> sink) {
    TheHost().stateSink = std::move(sink);
}
// Affects only what is recorded from now on; earlier captures stay and the sinks are still called.
void SetCapture(bool enabled) {
    TheHost().capture = enabled;
}

}  // namespace ZYLHost

namespace ZYLHostState {

const ZYLHost::BatchSetup* CurrentSetup() {
    const Host& host = TheHost();
    return host.job ? &host.job->setup : nullptr;
}

ZYLIABatch* CurrentBatch() {
    const Host& host = TheHost();
    return host.job ? host.job->batch.get() : nullptr;
}

ZYLBatStatePub* CurrentStatePublisher() {
    const Host& host = TheHost();
    return host.job ? host.job->statePublisher.get() : nullptr;
}

void Log(std::string_view text) {
    Host& host = TheHost();
    if (host.capture) {
        host.log.append(text);
        host.sequence.append(text);
    }
    if (host.logSink) host.logSink(text);
}

void State(int state) {
    Host& host = TheHost();
    if (host.capture) {
        host.states.push_back(state);
        // The sequence keeps the order between texts and states, which the separate log and list
        // lose: text "a", state 3, text "b" gives "a<state 3>b".
        host.sequence += "<state " + std::to_string(state) + ">";
    }
    if (host.stateSink) host.stateSink(state);
}

}  // namespace ZYLHostState
