#include "ZYLProgramStart.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace ZYLSystem {

const char kEndWithParentVariable[] = "ZYL_END_WITH_PARENT";

namespace {

// A standard handle that is missing, or whose value no longer names an open handle.
bool Missing(HANDLE handle) {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return true;
    SetLastError(ERROR_SUCCESS);
    return GetFileType(handle) == FILE_TYPE_UNKNOWN && GetLastError() == ERROR_INVALID_HANDLE;
}

}  // namespace

void OpenMissingStandardStreams() {
    const DWORD kinds[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    for (int fd = 0; fd <= 2; ++fd) {
        if (!Missing(GetStdHandle(kinds[fd]))) continue;
        const DWORD access = fd == 0 ? GENERIC_READ : GENERIC_WRITE;
        HANDLE nul = CreateFileW(L"NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
        if (nul == INVALID_HANDLE_VALUE) continue;
        SetStdHandle(kinds[fd], nul);
        // The C runtime's descriptor too, which still holds what it found at its start.
        const int opened = _wopen(L"NUL", fd == 0 ? _O_RDONLY | _O_BINARY : _O_WRONLY | _O_BINARY);
        if (opened >= 0 && opened != fd) {
            _dup2(opened, fd);
            _close(opened);
        }
        // And its stream: one started without a handle names no descriptor (-2), so that every
        // write to it would fail, and the runtime will not reopen it. msvcrt's FILE says which
        // descriptor it uses.
        std::FILE* const stream = fd == 0 ? stdin : fd == 1 ? stdout : stderr;
        if (_fileno(stream) < 0) stream->_file = fd;
    }
}

std::string EndWithStarter(long long processId) {
    return std::to_string(processId) + "/0";
}

// The job object that each starter puts its children into ends them with it: nothing to ask.
void EndWithParent() {
    const std::string removal = std::string(kEndWithParentVariable) + "=";
    _putenv(removal.c_str());
}

}  // namespace ZYLSystem
