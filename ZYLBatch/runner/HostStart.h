// How a batch run starts the host of one job, on every system.
#pragma once

#include <string>
#include <vector>

#include "HostError.h"
#include "ZYLProcessStart.h"

namespace ZYLBatch {

// Starts program with the arguments after its name: standard input empty, standard output and
// error into outputFile (created or truncated, room set aside for what a failing host writes), an
// empty signal mask, and asked to end with the run. False with the error; noRoom is why no room
// could be set aside.
bool StartChildHost(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& outputFile, ZYLSystem::StartedProgram& started,
                    SystemError& error, SystemError& noRoom);

}  // namespace ZYLBatch
