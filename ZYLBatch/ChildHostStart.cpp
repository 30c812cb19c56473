#include "ChildHostStart.h"

namespace ZYLBatch {

bool StartChildHost(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& outputFile, ZYLSystem::StartedProgram& started,
                    SystemError& error) {
    ZYLSystem::ProgramStart start;
    start.program = program;
    start.arguments.push_back(program);
    start.arguments.insert(start.arguments.end(), arguments.begin(), arguments.end());
    start.input = ZYLSystem::StreamChoice::NullDevice();
    start.output = ZYLSystem::StreamChoice::File(outputFile);
    start.error = ZYLSystem::StreamChoice::SameAsOutput();
    // The stop signals that the run catches are reset by the exec itself; those it was started
    // with ignored stay ignored in the host.
    start.emptySignalMask = true;
    // The host ends with the run, even one killed by SIGKILL (on Windows by the job object): the
    // run's one thread starts and waits.
    start.endWithStarter = true;
    error = ZYLSystem::StartProgram(start, started);
    return !error;
}

}  // namespace ZYLBatch
