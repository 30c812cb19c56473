// The program's settings from its environment: read once, at its start, and handed down to what
// each one sets, the way the caller of a walk fills its walk's arguments. Each number is checked
// by one parser; a value out of its range stops the program before it reads anything.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace ZYLGenerator {

struct GeneratorSettings {
    // ZYL_GENERATOR_LISTING_CACHE: the directory of the listing cache, as given; empty: no cache.
    std::string listingCache;
    // ZYL_GENERATOR_THREADS, 1 to 256: the most walking threads; 0 when unset (the processors
    // decide).
    unsigned threads = 0;

    // For tests only.
    // ZYL_GENERATOR_FAIL_AFTER_BYTES: writing the index fails as on a full disk past this size.
    std::optional<std::uint64_t> failAfterBytes;
    // ZYL_GENERATOR_KEPT_DIRECTORIES: the budget of directories kept open, in place of the one
    // derived from the limit of open files.
    std::optional<long> keptDirectories;
    // ZYL_GENERATOR_PROGRESS_MS: the least time between two progress lines.
    std::chrono::milliseconds progressInterval{250};
    // ZYL_GENERATOR_CACHE_WINDOW_MS: a directory stamped this close to the clock (or after it)
    // gets no record in the listing cache: on a file system with a coarse clock, or one whose
    // clock runs ahead, it may still change within the same stamp.
    std::chrono::milliseconds cacheWindow{3000};
    // ZYL_GENERATOR_SHOW_HELPERS, ZYL_GENERATOR_REPORT_CACHE: set (to any value, even an empty
    // one), a line on standard error after the walk and after the index.
    bool showHelpers = false;
    bool reportCache = false;
};

// Every variable that ReadSettings reads, each named once; those for tests only are marked, and
// --help lists them apart.
struct SettingVariable {
    const char* name;
    bool forTests;
};
constexpr std::size_t kSettingCount = 8;
extern const SettingVariable kSettingVariables[kSettingCount];

// Every setting from the environment. False with message, which names the variable, its value
// and what it takes, when a value is not one its setting takes.
bool ReadSettings(GeneratorSettings& settings, std::string& message);

}  // namespace ZYLGenerator
