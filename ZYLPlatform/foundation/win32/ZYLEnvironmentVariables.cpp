// The environment through the system layer's read of the wide Win32 environment block, which is
// what SetEnvironmentVariableW changes and what started programs inherit. The CRT's narrow copy
// (getenv) would miss such changes and mangle non-ASCII values.
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "ZYLEnvironment.h"
#include "platform/ZYLFoundation.h"

const char* ZYLGetEnv(const char* iName) {
    if (!iName || !*iName) return nullptr;
    std::optional<std::string> value = ZYLSystem::EnvironmentValue(iName);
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
    std::optional<std::string> value = ZYLSystem::EnvironmentValue(iName);
    if (!value) return -1;
    char* copy = static_cast<char*>(std::malloc(value->size() + 1));
    if (!copy) return -1;
    std::memcpy(copy, value->c_str(), value->size() + 1);
    *oValue = copy;
    return 0;
}
