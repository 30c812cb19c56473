// The environment through the wide Win32 environment block, which is what SetEnvironmentVariableW
// changes and what started programs inherit. The CRT's narrow copy (getenv) would miss such changes
// and mangle non-ASCII values.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "ZYLUtfText.h"
#include "platform/ZYLFoundation.h"

namespace {

// The value of a variable, or nothing when it is not set. An empty value is a set variable.
std::optional<std::string> ReadVariable(const char* name) {
    const std::wstring wideName = ZYLSystem::WideFromUtf8(name);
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
        return ZYLSystem::Utf8FromWide(value);
    }
}

}  // namespace

const char* ZYLGetEnv(const char* iName) {
    if (!iName || !*iName) return nullptr;
    std::optional<std::string> value = ReadVariable(iName);
    if (!value) return nullptr;
    // The caller keeps a pointer, so every name has a text of its own, kept until the next call
    // for that name; an unchanged value keeps even its address.
    static std::mutex guard;
    static std::map<std::string, std::string> texts;
    std::lock_guard<std::mutex> lock(guard);
    std::string& text = texts[iName];
    if (text != *value) text = std::move(*value);
    return text.c_str();
}

int ZYLGetEnvValue(const char* iName, char** oValue) {
    if (!iName || !*iName || !oValue) return -1;
    std::optional<std::string> value = ReadVariable(iName);
    if (!value) return -1;
    char* copy = static_cast<char*>(std::malloc(value->size() + 1));
    if (!copy) return -1;
    std::memcpy(copy, value->c_str(), value->size() + 1);
    *oValue = copy;
    return 0;
}
