#include <cstdio>

#include "HostFiles.h"

namespace ZYLBatch {

std::FILE* OpenFile(const std::string& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}

}  // namespace ZYLBatch
