// The environment on Windows: the wide block through GetEnvironmentVariableW, converted to UTF-8.
#include "ZYLEnvironment.h"

#include <windows.h>

namespace ZYLSystem {

std::optional<std::string> EnvironmentValue(const char* name, LoneSurrogates lone) {
    if (!name || !*name) return std::nullopt;
    const std::wstring wideName = WideFromUtf8(name);
    std::wstring value(64, L'\0');
    for (;;) {
        SetLastError(ERROR_SUCCESS);
        const DWORD length = GetEnvironmentVariableW(wideName.c_str(), value.data(),
                                                     static_cast<DWORD>(value.size()));
        if (length == 0) {
            if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
            return std::string();
        }
        // Too small: the answer is the size needed, terminator included. The value may grow
        // between two calls, hence the loop.
        if (length >= value.size()) {
            value.resize(length);
            continue;
        }
        value.resize(length);
        return Utf8FromWide(value, lone);
    }
}

}  // namespace ZYLSystem
