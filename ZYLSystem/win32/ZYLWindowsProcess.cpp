/*
 * Starts a Windows program through CreateProcessW, looping only over the one failure that is worth
 * another try.
 */
#include "ZYLWindowsProcess.h"

namespace ZYLSystem {

BOOL CreateProcessLaidOut(const wchar_t* program, wchar_t* commandLine, BOOL inheritHandles,
                          DWORD flags, STARTUPINFOW* startup, PROCESS_INFORMATION* process) {
    constexpr int kStartAttempts = 4;
    BOOL created = FALSE;
    for (int attempt = 0; attempt < kStartAttempts && !created; ++attempt) {
        created = CreateProcessW(program, commandLine, nullptr, nullptr, inheritHandles, flags,
                                 nullptr, nullptr, startup, process);
        // Any other error would only repeat, and leaving at once keeps it as the last error.
        if (!created && GetLastError() != ERROR_INTERNAL_ERROR) break;
    }
    return created;
}

}  // namespace ZYLSystem
