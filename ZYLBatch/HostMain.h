// The program once its arguments are UTF-8 text: each system's entry (posix/Entry.cpp,
// win32/Entry.cpp) hands them here.
#pragma once

#include <string>
#include <vector>

namespace ZYLBatch {

// Runs the host program and answers its exit status; a failure that escapes it is a host error
// in words on standard error, exit status 2.
int HostMain(const std::vector<std::string>& args);

}  // namespace ZYLBatch
