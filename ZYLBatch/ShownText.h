// Text from outside (a job file's name, a name in it) as a message line shows it, so that it can
// neither break the line nor steer the terminal that shows it.
#pragma once

#include <string>
#include <string_view>

namespace ZYLBatch {

// The text with every control character as \xHH, one for each of its bytes: below 0x20, 0x7F,
// U+0080 to U+009F, U+2028 and U+2029. A byte outside well-formed UTF-8 is shown the same way.
// Everything else, a backslash included, stands as it is.
std::string ShownText(std::string_view text);

}  // namespace ZYLBatch
