// One argument of a command line, quoted so that the Windows C runtime's splitting gives it back
// unchanged: blanks, tabs and quotes are grouped in double quotes, and backslashes are doubled only
// where they stand before a quote. The host and the test support build the command lines of the
// programs they start with it; UTF-8 bytes past ASCII never equal a quote or a backslash, so the
// UTF-8 form quotes exactly as the UTF-16 form would.
#pragma once

#include <string>
#include <string_view>

namespace ZYLPathText {

std::string QuoteArgument(std::string_view argument);

}  // namespace ZYLPathText
