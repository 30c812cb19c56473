/*
 * Finds the generator's command in a job's log by the heading line above it.
 */
#include "job/LoggedCommand.h"

namespace ZYLBatch {

std::optional<std::string> LoggedCommand(std::string_view log) {
    // The leading line feed keeps the heading from matching in mid-line.
    static constexpr std::string_view kHeading = "\nCommand to execute :\n";
    const std::size_t heading = log.find(kHeading);
    if (heading == std::string_view::npos) return std::nullopt;
    const std::string_view rest = log.substr(heading + kHeading.size());
    return std::string(rest.substr(0, rest.find('\n')));
}

}  // namespace ZYLBatch
