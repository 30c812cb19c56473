/*
 * Quotes one argument in a single pass, counting backslashes until the character after them
 * decides whether they are doubled.
 */
#include "ZYLArgumentQuote.h"

#include <cstddef>

namespace ZYLPathText {

std::string QuoteArgument(std::string_view argument) {
    // An empty argument must be quoted too, or it would vanish from the command line.
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string_view::npos) {
        return std::string(argument);
    }
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Two backslashes before a quote become five: four that read back as two, and one that
        // escapes the quote.
        if (c == '"') backslashes = backslashes * 2 + 1;
        out.append(backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    // The closing quote follows these, so they are doubled to keep it from being read as escaped.
    out.append(backslashes * 2, '\\');
    out += '"';
    return out;
}

}  // namespace ZYLPathText
