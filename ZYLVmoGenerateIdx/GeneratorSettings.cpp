#include "GeneratorSettings.h"

#include "ZYLEnvironment.h"
#include "ZYLWholeNumber.h"

namespace ZYLGenerator {

namespace {

const char kListingCacheVariable[] = "ZYL_GENERATOR_LISTING_CACHE";
const char kThreadsVariable[] = "ZYL_GENERATOR_THREADS";
const char kFailAfterBytesVariable[] = "ZYL_GENERATOR_FAIL_AFTER_BYTES";
const char kKeptDirectoriesVariable[] = "ZYL_GENERATOR_KEPT_DIRECTORIES";
const char kProgressVariable[] = "ZYL_GENERATOR_PROGRESS_MS";
const char kCacheWindowVariable[] = "ZYL_GENERATOR_CACHE_WINDOW_MS";
const char kShowHelpersVariable[] = "ZYL_GENERATOR_SHOW_HELPERS";
const char kReportCacheVariable[] = "ZYL_GENERATOR_REPORT_CACHE";

}  // namespace

const SettingVariable kSettingVariables[kSettingCount] = {
    {kListingCacheVariable, false},   {kThreadsVariable, false},    {kFailAfterBytesVariable, true},
    {kKeptDirectoriesVariable, true}, {kProgressVariable, true},    {kCacheWindowVariable, true},
    {kShowHelpersVariable, true},     {kReportCacheVariable, true},
};

namespace {

// An hour: far past any interval a test waits for, and far from overflowing a clock's count.
constexpr std::uint64_t kLongestMilliseconds = 3600000;
// As many as the walk would keep under the highest limit of open files it derives a budget from.
constexpr std::uint64_t kMostKeptDirectories = std::uint64_t{1} << 20;

// The value as a message shows it: printable ASCII as it stands, every other byte (a control, a
// byte order mark, a digit of another script) and the backslash as "\xHH", so that no value can
// redraw the terminal or pass for another; cut after 64 bytes.
std::string Shown(const std::string& value) {
    static const char kDigits[] = "0123456789ABCDEF";
    constexpr size_t kMostShown = 64;
    std::string shown;
    for (size_t i = 0; i < value.size() && i < kMostShown; ++i) {
        const auto byte = static_cast<unsigned char>(value[i]);
        if (byte < 0x20 || byte >= 0x7F || byte == '\\') {
            shown += {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 0xF]};
        } else {
            shown += static_cast<char>(byte);
        }
    }
    if (value.size() > kMostShown) shown += "...";
    return shown;
}

// The number that name is set to, or nothing when it is not set. False with message when its value
// is not a whole number from least to most.
bool ReadNumber(const char* name, std::uint64_t least, std::uint64_t most,
                std::optional<std::uint64_t>& number, std::string& message) {
    number.reset();
    const std::optional<std::string> value = ZYLSystem::EnvironmentValue(name);
    if (!value) return true;
    number = ZYLSystem::ParseWholeNumber(*value, least, most);
    if (number) return true;
    message = std::string(name) + " is \"" + Shown(*value) + "\", not a whole number from " +
              std::to_string(least) + " to " + std::to_string(most);
    return false;
}

}  // namespace

bool ReadSettings(GeneratorSettings& settings, std::string& message) {
    settings = GeneratorSettings{};
    // A path keeps a lone surrogate of a Windows value, so that it names the directory it names.
    settings.listingCache =
        ZYLSystem::EnvironmentValue(kListingCacheVariable, ZYLSystem::LoneSurrogates::keep)
            .value_or("");
    std::optional<std::uint64_t> threads, failAfterBytes, kept, progress, window;
    if (!ReadNumber(kThreadsVariable, 1, 256, threads, message) ||
        !ReadNumber(kFailAfterBytesVariable, 0, UINT64_MAX, failAfterBytes, message) ||
        !ReadNumber(kKeptDirectoriesVariable, 0, kMostKeptDirectories, kept, message) ||
        !ReadNumber(kProgressVariable, 0, kLongestMilliseconds, progress, message) ||
        !ReadNumber(kCacheWindowVariable, 0, kLongestMilliseconds, window, message)) {
        return false;
    }
    if (threads) settings.threads = static_cast<unsigned>(*threads);
    settings.failAfterBytes = failAfterBytes;
    if (kept) settings.keptDirectories = static_cast<long>(*kept);
    if (progress) settings.progressInterval = std::chrono::milliseconds(*progress);
    if (window) settings.cacheWindow = std::chrono::milliseconds(*window);
    settings.showHelpers = ZYLSystem::EnvironmentValue(kShowHelpersVariable).has_value();
    settings.reportCache = ZYLSystem::EnvironmentValue(kReportCacheVariable).has_value();
    return true;
}

}  // namespace ZYLGenerator
