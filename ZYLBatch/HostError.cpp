#include "HostError.h"

#include <cstdio>

namespace ZYLBatch {

int HostError(const std::string& message) {
    std::fprintf(stderr, "ZYLBatch: %s\n", message.c_str());
    return kHostError;
}

}  // namespace ZYLBatch
