// The system's own words for an error (an errno value, or a Windows error code), without a final
// full stop or line break: the message adds its own.
#pragma once

#include <string>

namespace ZYLGenerator {

std::string SystemText(int error);

}  // namespace ZYLGenerator
