// Quoting of one command-line argument so that the C runtime's split (blanks and tabs separate,
// double quotes group, backslashes escape only before a quote) gives it back whole.
#pragma once

#include <string>
#include <string_view>

namespace ZYLGeneration {

// True when the split would not give text back as it stands: it is empty, or holds a blank, a
// tab or a double quote.
bool NeedsQuoting(std::string_view text);

// Wraps text in double quotes. Inside, a run of n backslashes followed by a quote becomes 2n+1
// backslashes and the quote, a run of n backslashes at the end becomes 2n backslashes before
// the closing quote, and every other character stays as it is.
std::string QuoteArgument(std::string_view text);

// text itself when it needs no quoting, QuoteArgument(text) otherwise.
std::string QuoteArgumentIfNeeded(std::string_view text);

}  // namespace ZYLGeneration
