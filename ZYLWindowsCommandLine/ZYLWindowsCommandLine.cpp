/*
 * Writes a Windows command line and takes it apart again, so the quoting half and the parsing half
 * have to follow matching rules. CommandLine joins the quoted pieces; Split carries one index
 * through the line, which ProgramName and Argument advance by reference and leave on the blank
 * that ended their element, or at the end. The name has to be read first, because its rule differs
 * from that of the arguments. Nothing is kept between calls.
 */
#include "ZYLWindowsCommandLine.h"

#include <cstddef>

namespace ZYLWindowsCommandLine {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The program's name from the start of the line; i ends on the blank that ends it, or the end.
std::string ProgramName(std::string_view line, std::size_t& i) {
    std::string name;
    bool quoted = false;
    for (; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && IsBlank(c)) {
            break;
        } else {
            name += c;
        }
    }
    return name;
}

// One argument from i, which stands on its first character; i ends past it.
std::string Argument(std::string_view line, std::size_t& i) {
    std::string argument;
    bool quoted = false;
    const std::size_t size = line.size();
    while (i < size) {
        // What a run of backslashes means depends on the character after it, so the run is counted
        // before anything is added.
        std::size_t backslashes = 0;
        while (i < size && line[i] == '\\') {
            ++backslashes;
            ++i;
        }
        if (i < size && line[i] == '"') {
            // With three backslashes before a quote, 3 / 2 gives one backslash and the odd one
            // makes the quote literal.
            argument.append(backslashes / 2, '\\');
            if (backslashes % 2 == 1) {
                argument += '"';
                ++i;
            } else if (quoted && i + 1 < size && line[i + 1] == '"') {
                // quoted stays true here: "a""b" gives a"b as one argument.
                argument += '"';
                i += 2;
            } else {
                quoted = !quoted;
                ++i;
            }
            continue;
        }
        argument.append(backslashes, '\\');
        if (i >= size) break;
        const char c = line[i];
        if (!quoted && IsBlank(c)) break;
        argument += c;
        ++i;
    }
    return argument;
}

}  // namespace

std::string QuoteProgram(std::string_view name) {
    const bool needsQuotes = name.empty() || name.find_first_of(" \t") != std::string_view::npos;
    if (!needsQuotes || name.find('"') != std::string_view::npos) return std::string(name);
    return "\"" + std::string(name) + "\"";
}

bool ArgumentNeedsQuotes(std::string_view argument) {
    return argument.empty() || argument.find_first_of(" \t\"") != std::string_view::npos;
}

std::string QuoteArgument(std::string_view argument) {
    std::string quoted;
    quoted.reserve(argument.size() + 2);
    quoted += '"';
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // The backslashes before a quote are escaped, and so is the quote itself.
        if (c == '"') backslashes = 2 * backslashes + 1;
        // One backslash before a quote becomes 2 * 1 + 1 = 3, which Argument reads as one
        // backslash and a literal quote; before other characters the count is unchanged.
        quoted.append(backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    // Trailing backslashes stand before the closing quote, so they are escaped too.
    quoted.append(2 * backslashes, '\\');
    quoted += '"';
    return quoted;
}

std::string QuoteArgumentIfNeeded(std::string_view argument) {
    return ArgumentNeedsQuotes(argument) ? QuoteArgument(argument) : std::string(argument);
}

std::string CommandLine(std::string_view program, const std::vector<std::string>& arguments) {
    std::string line = QuoteProgram(program);
    for (const std::string& argument : arguments) line += " " + QuoteArgumentIfNeeded(argument);
    return line;
}

std::vector<std::string> Split(std::string_view line) {
    std::vector<std::string> elements;
    if (line.empty()) return elements;
    std::size_t i = 0;
    elements.push_back(ProgramName(line, i));
    while (true) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        // Trailing blanks add no empty argument, while a written "" does.
        if (i >= line.size()) break;
        // i stands on a non-blank, so Argument takes at least one character and the loop ends.
        elements.push_back(Argument(line, i));
    }
    return elements;
}

}  // namespace ZYLWindowsCommandLine
