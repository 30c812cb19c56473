#include "ZYLStopForwarding.h"

namespace ZYLSystem {

// Nothing to hold: the console's events reach the program by themselves, and the job object ends
// it with this process.
struct StopForwarding::State {};

StopForwarding::StopForwarding() = default;
StopForwarding::~StopForwarding() = default;

void StopForwarding::Track(const StartedProgram&) {}

void StopForwarding::Untrack() {}

const void* StopForwarding::CallerMask() const {
    return nullptr;
}

}  // namespace ZYLSystem
