// The generator's command line as a job's batch log shows it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ZYLBatch {

// The line after "Command to execute :", or nothing when the job did not get that far.
std::optional<std::string> LoggedCommand(std::string_view log);

}  // namespace ZYLBatch
