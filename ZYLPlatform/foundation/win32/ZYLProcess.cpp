// ZYLStartProcess on Windows: the command line as the library's quoting made it, handed over
// verbatim; the start itself, the handles it inherits and the kill-on-close job object are the
// system layer's (ZYLProcessStart.h).
#include <windows.h>

#include <cerrno>
#include <string>

#include "ZYLProcessStart.h"
#include "ZYLStopForwarding.h"
#include "ZYLSystemPath.h"
#include "ZYLUtfText.h"
#include "foundation/ZYLCommandLine.h"
#include "foundation/ZYLProgramFile.h"
#include "platform/ZYLFoundation.h"

namespace {

// 0 for a file; otherwise the errno that POSIX's start gives: ENOENT for nothing there, EACCES
// for a directory.
int NotAFile(const std::string& path) {
    const DWORD attributes =
        GetFileAttributesW(ZYLSystem::SystemPath(ZYLSystem::WideFromUtf8(path)).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return ENOENT;
    return attributes & FILE_ATTRIBUTE_DIRECTORY ? EACCES : 0;
}

}  // namespace

int ZYLStartProcess(const char* iProgram, const char** iArgv, int iWait, int* oExitStatus,
                    int* oSignal) {
    if (!iProgram || !*iProgram) {
        errno = EINVAL;
        return -1;
    }
    ZYLSystem::ProgramStart start;
    start.program = ZYLProgramFile::WithExtension(iProgram);
    if (const int notAFile = NotAFile(start.program)) {
        errno = notAFile;
        return -1;
    }
    start.commandLine = ZYLCommandLine::ForProgram(iProgram, iArgv);

    ZYLSystem::StopForwarding forwarding;
    if (iWait == 1) start.forwarding = &forwarding;
    ZYLSystem::StartedProgram started;
    if (const ZYLSystem::SystemError failure = ZYLSystem::StartProgram(start, started)) {
        errno = ZYLSystem::AsErrno(failure);
        return -1;
    }
    if (iWait != 1) {
        if (oExitStatus) *oExitStatus = static_cast<int>(started.id);
        if (oSignal) *oSignal = 0;
        ZYLSystem::ReleaseProgram(started);
        return 0;
    }
    const ZYLSystem::ProgramEnd end = ZYLSystem::WaitForProgram(started, &forwarding);
    if (oExitStatus) *oExitStatus = end.known ? end.exitStatus : -1;
    if (oSignal) *oSignal = 0;
    return 0;
}
