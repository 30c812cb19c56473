// wmain: the arguments as UTF-16, whatever the code page (linked with -municode), handed on as
// UTF-8.
#include <windows.h>

#include <string>
#include <vector>

#include "HostError.h"
#include "HostMain.h"
#include "ProgramPath.h"
#include "ZYLProgramStart.h"
#include "ZYLSystemPath.h"
#include "ZYLUtfText.h"

namespace {

// The platform DLL is delay-loaded (ZYLBatch/CMakeLists.txt): loaded here, from the program's own
// directory, before anything calls it, so that a missing or broken one is a host error and not the
// loader's dialog. False after the error line.
bool LoadPlatform() {
    const std::string program = ZYLBatch::ProgramPath();
    const std::string platform = program.substr(0, program.find_last_of("\\/") + 1) +
                                 ZYLSystem::Utf8FromWide(ZYL_PLATFORM_FILE_NAME);
    // No dialog of the system's for a library that cannot be loaded.
    const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS);
    const HMODULE module =
        LoadLibraryExW(ZYLSystem::SystemPath(ZYLSystem::WideFromUtf8(platform)).c_str(), nullptr,
                       LOAD_WITH_ALTERED_SEARCH_PATH);
    const DWORD code = GetLastError();
    SetErrorMode(previousMode);
    if (module) return true;
    ZYLBatch::HostError(platform + ": cannot load the platform library: " +
                        ZYLSystem::ErrorFromWindows(code, platform).text);
    return false;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    ZYLSystem::OpenMissingStandardStreams();
    ZYLSystem::EndWithParent();
    if (!LoadPlatform()) return ZYLBatch::kHostError;
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) args.push_back(ZYLSystem::Utf8FromWide(argv[i]));
    return ZYLBatch::HostMain(args);
}
