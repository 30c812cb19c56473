// ZYLStartProcess on POSIX. The argument vector is joined into one command line and split again by
// the Windows C runtime's rules, so the program receives what a Windows program would; the start
// itself, the descriptors it inherits and the stop forwarding are the system layer's
// (ZYLProcessStart.h).
#include <cerrno>
#include <string>

#include "ZYLProcessStart.h"
#include "ZYLSeparators.h"
#include "ZYLStopForwarding.h"
#include "ZYLWindowsCommandLine.h"
#include "foundation/ZYLCommandLine.h"
#include "foundation/ZYLProgramFile.h"
#include "platform/ZYLFoundation.h"

int ZYLStartProcess(const char* iProgram, const char** iArgv, int iWait, int* oExitStatus,
                    int* oSignal) {
    if (!iProgram || !*iProgram) {
        errno = EINVAL;
        return -1;
    }
    ZYLSystem::ProgramStart start;
    start.program = ZYLProgramFile::WithExtension(ZYLSystem::SlashSeparated(iProgram));
    // The program sees the line that Windows would hand it, split as its C runtime splits it.
    start.arguments = ZYLWindowsCommandLine::Split(ZYLCommandLine::ForProgram(iProgram, iArgv));
    ZYLSystem::StartedProgram started;

    if (iWait != 1) {
        if (const ZYLSystem::SystemError failure = ZYLSystem::StartProgram(start, started)) {
            errno = ZYLSystem::AsErrno(failure);
            return -1;
        }
        if (oExitStatus) *oExitStatus = static_cast<int>(started.id);
        ZYLSystem::ReleaseProgram(started);
        if (oSignal) *oSignal = 0;
        return 0;
    }

    ZYLSystem::StopForwarding forwarding;
    start.forwarding = &forwarding;
    // The calling thread waits for it: it is asked to end with this process.
    start.endWithStarter = true;
    if (const ZYLSystem::SystemError failure = ZYLSystem::StartProgram(start, started)) {
        errno = ZYLSystem::AsErrno(failure);
        return -1;
    }
    const ZYLSystem::ProgramEnd end = ZYLSystem::WaitForProgram(started, &forwarding);
    if (oExitStatus) *oExitStatus = end.exitStatus;
    if (oSignal) *oSignal = end.signal;
    return 0;
}
