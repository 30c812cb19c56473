#include <cstdio>
#include <cstring>

#include "HostFiles.h"

namespace ZYLBatch {

// The W form: a narrow path would go through the code page.
std::FILE* OpenFile(const std::string& path, const char* mode) {
    const std::wstring wideMode(mode, mode + std::strlen(mode));
    return _wfopen(PathFromUtf8(path).c_str(), wideMode.c_str());
}

}  // namespace ZYLBatch
