#include <cstdlib>
#include <memory>

#include "ZYLVmoGenerateIdxBatch.h"
#include "platform/ZYLFoundation.h"

bool GetEnvVar(const char* name, ZYLUnicodeString& value) {
    value = "";
    if (name == nullptr) return false;
    char* buffer = nullptr;
    const int status = ZYLGetEnvValue(name, &buffer);
    // The foundation library's buffer is released whatever the status, also when copying it fails.
    const std::unique_ptr<char, decltype(&std::free)> owned(buffer, &std::free);
    if (status != 0 || buffer == nullptr) return false;
    value = buffer;
    return true;
}
