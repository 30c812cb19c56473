// A started program never outlives a stopped caller, as on POSIX, where the stop signals go on to
// it: on Windows every started program joins one job object of the caller's process that the
// system closes when the process ends, however it ends, and that ends whatever still runs in it.
#pragma once

#include <windows.h>

namespace ZYLWin32 {

// Puts the process, started suspended, into the caller's job. Where the job cannot be had or
// joined (a caller's own job that forbids it), the program still runs, without that guarantee.
void EndWithTheCaller(HANDLE process);

}  // namespace ZYLWin32
