// Environment variables on POSIX: the process's environ through getenv.
#include <cstdlib>
#include <cstring>

#include "platform/ZYLFoundation.h"

const char* ZYLGetEnv(const char* iName) {
    return iName ? std::getenv(iName) : nullptr;
}

int ZYLGetEnvValue(const char* iName, char** oValue) {
    if (!oValue) return -1;
    const char* value = ZYLGetEnv(iName);
    if (!value) return -1;
    char* copy = strdup(value);
    if (!copy) return -1;
    *oValue = copy;
    return 0;
}
