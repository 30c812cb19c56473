// Inside the platform: the running job and the captured log and states, shared by the batch host
// and the knowledge services.
#pragma once

#include <string_view>

#include "batch/ZYLBatchHostModel.h"
#include "platform/ZYLBatchHost.h"

namespace ZYLHostState {

// The setup of the running job, null outside a job.
const ZYLHost::BatchSetup* CurrentSetup();
// The running job's batch and state publisher, null when there is none.
ZYLIABatch* CurrentBatch();
ZYLBatStatePub* CurrentStatePublisher();

// Capture and hand to the sink.
void Log(std::string_view text);
void State(int state);

}  // namespace ZYLHostState
