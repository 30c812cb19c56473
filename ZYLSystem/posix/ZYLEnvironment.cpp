// The environment on POSIX: the process's environ, whose bytes are UTF-8 by the platform's
// convention.
#include "ZYLEnvironment.h"

#include <cstdlib>

namespace ZYLSystem {

std::optional<std::string> EnvironmentValue(const char* name, LoneSurrogates /*lone*/) {
    const char* value = name ? std::getenv(name) : nullptr;
    if (!value) return std::nullopt;
    return std::string(value);
}

}  // namespace ZYLSystem
