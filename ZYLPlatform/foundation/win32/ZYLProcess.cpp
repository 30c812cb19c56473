// ZYLStartProcess on Windows: the command line as the library's quoting made it, handed over
// verbatim; the start itself, the handles it inherits and the kill-on-close job object are the
// system layer's (ZYLProcessStart.h).
#include <windows.h>

#include <string>

#include "ZYLProcessStart.h"
#include "ZYLStopForwarding.h"
#include "ZYLSystemPath.h"
#include "ZYLUtfText.h"
#include "foundation/ZYLCommandLine.h"
#include "platform/ZYLFoundation.h"

namespace {

bool IsFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(ZYLSystem::SystemPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The program followed by ".exe" when its file name has no extension, and nothing else; empty when
// that is not a file.
std::string ResolveProgram(const char* program) {
    std::string path = program;
    const std::size_t separator = path.find_last_of("\\/");
    if (path.find('.', separator == std::string::npos ? 0 : separator + 1) == std::string::npos) {
        path += ".exe";
    }
    if (IsFile(ZYLSystem::WideFromUtf8(path))) return path;
    return std::string();
}

}  // namespace

int ZYLStartProcess(const char* iProgram, const char** iArgv, int iWait, int* oExitStatus,
                    int* oSignal) {
    if (!iProgram || !*iProgram) return -1;
    ZYLSystem::ProgramStart start;
    start.program = ResolveProgram(iProgram);
    if (start.program.empty()) return -1;
    start.commandLine = ZYLCommandLine::ForProgram(iProgram, iArgv);

    ZYLSystem::StopForwarding forwarding;
    if (iWait) start.forwarding = &forwarding;
    ZYLSystem::StartedProgram started;
    if (ZYLSystem::StartProgram(start, started)) return -1;
    if (!iWait) {
        if (oExitStatus) *oExitStatus = static_cast<int>(started.id);
        if (oSignal) *oSignal = 0;
        ZYLSystem::ReleaseProgram(started);
        return 0;
    }
    const ZYLSystem::ProgramEnd end = ZYLSystem::WaitForProgram(started, &forwarding);
    if (oExitStatus) *oExitStatus = end.known ? end.exitStatus : 0;
    if (oSignal) *oSignal = 0;
    return end.known ? 0 : -1;
}
