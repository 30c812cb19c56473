// wmain: the arguments as UTF-16, whatever the code page (linked with -municode), handed on as
// UTF-8.
#include <windows.h>

#include <delayimp.h>

#include <string>
#include <vector>

#include "HostError.h"
#include "HostMain.h"
#include "ProgramPath.h"
#include "ZYLProgramStart.h"
#include "ZYLSystemPath.h"
#include "ZYLUtfText.h"

// The platform's imports, as dlltool's delay-load library describes them.
extern "C" const ImgDelayDescr __DELAY_IMPORT_DESCRIPTOR_libZYLPlatform_delay_a;
extern "C" IMAGE_DOS_HEADER __ImageBase;
extern "C" FARPROC WINAPI __delayLoadHelper2(PCImgDelayDescr descriptor, FARPROC* entry);

namespace {

// The first function that the platform DLL lacks, found while its imports are bound.
std::string g_missingFunction;

// Binds a function the DLL lacks to this stand-in instead of raising the loader's exception; it
// is never called, since the host ends as soon as the binding is over.
void MissingFunction() {}

FARPROC WINAPI NoteMissingFunction(unsigned notification, PDelayLoadInfo info) {
    if (notification != dliFailGetProc) return nullptr;
    if (g_missingFunction.empty()) {
        g_missingFunction = info->dlp.fImportByName ? info->dlp.szProcName
                                                    : "#" + std::to_string(info->dlp.dwOrdinal);
    }
    return reinterpret_cast<FARPROC>(&MissingFunction);
}

// The platform DLL is delay-loaded (ZYLBatch/CMakeLists.txt): loaded here, from the program's own
// directory, before anything calls it, and every function of it bound at once, so that a missing
// or broken one, or one without the functions (another program's, an older version's), is a host
// error and not the loader's dialog or exception. False after the error line.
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
    if (!module) {
        ZYLBatch::HostError(platform + ": cannot load the platform library: " +
                            ZYLSystem::ErrorFromWindows(code, platform).text);
        return false;
    }
    // The linker records no delay-import directory for dlltool's descriptor, so the runtime's
    // __HrLoadAllImportsForDll cannot find it: each entry of its table is bound here.
    __pfnDliFailureHook2 = NoteMissingFunction;
    const auto base = reinterpret_cast<char*>(&__ImageBase);
    const PCImgDelayDescr platformImports = &__DELAY_IMPORT_DESCRIPTOR_libZYLPlatform_delay_a;
    for (auto entry = reinterpret_cast<FARPROC*>(base + platformImports->rvaIAT); *entry; ++entry) {
        __delayLoadHelper2(platformImports, entry);
    }
    __pfnDliFailureHook2 = nullptr;
    if (g_missingFunction.empty()) return true;
    ZYLBatch::HostError(platform + ": cannot load the platform library: " +
                        ZYLSystem::ErrorFromWindows(ERROR_PROC_NOT_FOUND, platform).text + " (" +
                        g_missingFunction + ")");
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
