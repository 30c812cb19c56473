// The checksum that a listing cache file carries after its magic, of everything after it: eight
// bytes at a time, quick enough for a cache of some megabytes. It finds damage, not a forger (the
// cache trusts only a file that no one else could have written; see ListingCache.h).
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace ZYLGenerator {

inline std::uint64_t ListingCacheChecksum(std::string_view data) {
    std::uint64_t hash = 0x9e3779b97f4a7c15ULL ^ data.size();
    size_t at = 0;
    for (; at + 8 <= data.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, data.data() + at, 8);
        hash = (hash ^ word) * 0xff51afd7ed558ccdULL;
        hash ^= hash >> 29;
    }
    for (; at < data.size(); ++at) {
        hash = (hash ^ static_cast<unsigned char>(data[at])) * 0x100000001b3ULL;
    }
    return hash ^ (hash >> 32);
}

}  // namespace ZYLGenerator
