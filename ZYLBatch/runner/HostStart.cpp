#include "runner/HostStart.h"

#include "HostFiles.h"

namespace ZYLBatch {

namespace {

// Room for the lines of a host that fails: far more than its few lines take.
constexpr std::size_t kOutputRoom = 64 * 1024;

}  // namespace

bool StartChildHost(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& outputFile, ZYLSystem::StartedProgram& started,
                    SystemError& error, SystemError& noRoom) {
    // The run opens the file itself, with room set aside: a host whose log or states cannot be
    // written for a full disk still has room to say so.
    const std::intptr_t output = OpenChildOutput(outputFile, kOutputRoom, error, noRoom);
    if (output == -1) {
        error.text = outputFile + ": " + error.text;
        return false;
    }
    ZYLSystem::ProgramStart start;
    start.program = program;
    start.arguments.push_back(program);
    start.arguments.insert(start.arguments.end(), arguments.begin(), arguments.end());
    start.input = ZYLSystem::StreamChoice::NullDevice();
    start.output = ZYLSystem::StreamChoice::Handle(output);
    start.error = ZYLSystem::StreamChoice::SameAsOutput();
    // The stop signals that the run catches are reset by the exec itself; those it was started
    // with ignored stay ignored in the host.
    start.emptySignalMask = true;
    // The host ends with the run, even one killed by SIGKILL (on Windows by the job object): the
    // run's one thread starts and waits.
    start.endWithStarter = true;
    error = ZYLSystem::StartProgram(start, started);
    CloseChildOutput(output);
    return !error;
}

}  // namespace ZYLBatch
