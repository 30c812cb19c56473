/*
 * Asks Windows for the running program's full path and returns it as UTF-8, or empty when the call
 * fails.
 */
#include "ProgramPath.h"

#include <windows.h>

#include <string_view>

#include "ZYLUtfText.h"

namespace ZYLBatch {

std::string ProgramPath() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return {};
        // A truncated path fills the whole buffer, so only a shorter length proves it complete;
        // otherwise the buffer doubles and the call repeats.
        if (length < buffer.size())
            return ZYLSystem::Utf8FromWide(std::wstring_view(buffer.data(), length));
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace ZYLBatch
