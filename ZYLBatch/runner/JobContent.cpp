/*
 * Hashes the bytes in one pass and puts their count in front, so empty input gives
 * "0:cbf29ce484222325".
 */
#include "runner/JobContent.h"

#include <cstdint>
#include <cstdio>

namespace ZYLBatch {

std::string JobContentKey(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        // Without the cast, a signed char of 0x80 or more would sign-extend into the hash's upper
        // 56 bits.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return std::to_string(bytes.size()) + ":" + hex;
}

}  // namespace ZYLBatch
