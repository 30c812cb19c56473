#include "HostError.h"

#include <cstdio>

#include "ShownText.h"

namespace ZYLBatch {

int HostError(const std::string& message) {
    // Paths and names from outside may hold control characters: they show escaped.
    std::fprintf(stderr, "ZYLBatch: %s\n", ShownText(message).c_str());
    return kHostError;
}

}  // namespace ZYLBatch
