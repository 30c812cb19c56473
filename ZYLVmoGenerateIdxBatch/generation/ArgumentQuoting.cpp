#include "generation/ArgumentQuoting.h"

#include <cstddef>

namespace ZYLGeneration {

bool NeedsQuoting(std::string_view text) {
    return text.empty() || text.find_first_of(" \t\"") != std::string_view::npos;
}

std::string QuoteArgument(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    std::size_t backslashes = 0;
    for (char c : text) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            // The backslashes before a quote are escaped, and so is the quote itself.
            quoted.append(2 * backslashes + 1, '\\');
        } else {
            quoted.append(backslashes, '\\');
        }
        backslashes = 0;
        quoted += c;
    }
    // Trailing backslashes stand before the closing quote, so they are escaped too.
    quoted.append(2 * backslashes, '\\');
    quoted += '"';
    return quoted;
}

std::string QuoteArgumentIfNeeded(std::string_view text) {
    return NeedsQuoting(text) ? QuoteArgument(text) : std::string(text);
}

}  // namespace ZYLGeneration
