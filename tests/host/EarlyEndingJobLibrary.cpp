// A job library for the batch runner's tests: its batchmain publishes that the job reached its
// generation run and then ends the job's host with exit status 0, the job unfinished, as a host
// that a stop ends with 0 (a Unix signal under Wine) looks to the runner.
#include <cstdlib>

#include "platform/ZYLBatchHost.h"

#if defined(_WIN32)
#define ZYL_TEST_ENTRY extern "C" __declspec(dllexport)
#else
#define ZYL_TEST_ENTRY extern "C" __attribute__((visibility("default")))
#endif

ZYL_TEST_ENTRY int batchmain() {
    if (ZYLBatStatePub* states = ZYLBatStatePub::GetStatePub()) states->PublishState(1);
    std::_Exit(0);
}
