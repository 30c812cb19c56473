// A job library for the batch runner's tests: its batchmain publishes that the job reached its
// generation run and then ends the job's host with exit status 0, the job unfinished, as a host
// that a stop ends with 0 (a Unix signal under Wine) looks to the runner.
#include <cstdlib>

#include "JobLibraryEntry.h"
#include "platform/ZYLBatchHost.h"

ZYL_TEST_ENTRY int batchmain() {
    if (ZYLBatStatePub* states = ZYLBatStatePub::GetStatePub()) states->PublishState(1);
    std::_Exit(0);
}
