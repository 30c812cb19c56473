#include "ZYLSystemPath.h"

#include <windows.h>

#include "ZYLLongPath.h"

namespace ZYLSystem {

namespace {

std::wstring CurrentDirectory() {
    std::wstring directory(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(directory.size()), directory.data());
        if (length == 0) return std::wstring();
        if (length < directory.size()) {
            directory.resize(length);
            return directory;
        }
        directory.resize(length);  // the size needed, terminator included
    }
}

}  // namespace

std::wstring SystemPath(std::wstring_view path) {
    // A full path that is short needs no look at the current directory.
    if (path.size() < kLongFrom && !IsRelative(path)) return std::wstring(path);
    return ForSystem(path, IsRelative(path) ? CurrentDirectory() : std::wstring());
}

}  // namespace ZYLSystem
