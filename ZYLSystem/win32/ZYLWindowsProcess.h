// CreateProcessW for every start of a Windows program here, the product's and the tests' alike.
#pragma once

#include <windows.h>

namespace ZYLSystem {

// CreateProcessW with these arguments, made again (up to four starts in all) while it fails with
// ERROR_INTERNAL_ERROR: the new process died while the system laid it out, before anything of the
// program ran. Wine without its preloader does that now and then, when the address it keeps for
// the shared user data is already taken in the new process. False with the last error set as
// CreateProcessW left it.
BOOL CreateProcessLaidOut(const wchar_t* program, wchar_t* commandLine, BOOL inheritHandles,
                          DWORD flags, STARTUPINFOW* startup, PROCESS_INFORMATION* process);

}  // namespace ZYLSystem
