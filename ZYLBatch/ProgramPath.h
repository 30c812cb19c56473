// The running program's own file, so that the host can find what stands beside it and start
// itself again.
#pragma once

#include <string>

namespace ZYLBatch {

// The UTF-8 path of the program's executable (/proc/self/exe on Linux, the module file name on
// Windows); empty when the system does not tell.
std::string ProgramPath();

}  // namespace ZYLBatch
