#include <csignal>
#include <string>
#include <vector>

#include "HostMain.h"
#include "ZYLProgramStart.h"

namespace {

// What a parent left behind must not change the job: an ignored SIGCHLD would let the system reap
// the generator and lose its exit status; a log that cannot be written (a closed pipe) is a host
// error reported at the end, not a SIGPIPE in the middle of the job.
void SetSignalDispositions() {
    std::signal(SIGCHLD, SIG_DFL);
    std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace

int main(int argc, char** argv) {
    ZYLSystem::OpenMissingStandardStreams();
    ZYLSystem::EndWithParent();
    SetSignalDispositions();
    return ZYLBatch::HostMain(std::vector<std::string>(argv, argv + argc));
}
