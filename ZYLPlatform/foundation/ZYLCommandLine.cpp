// Joining and splitting command lines by the Windows C runtime's rules, so that a program started
// on POSIX receives exactly the arguments a Windows program would.
//
// Splitting:
//  - blanks and tabs outside quotes separate arguments; a double quote switches quoting on or off;
//  - 2n backslashes before a quote give n backslashes, and the quote switches quoting;
//  - 2n+1 backslashes before a quote give n backslashes and a literal quote;
//  - backslashes not before a quote stand for themselves;
//  - inside quotes, two quotes in a row give one literal quote and quoting goes on (the rule of
//    the current runtime; older runtimes ended quoting there);
//  - "" stands for an empty argument.
#include "foundation/ZYLCommandLine.h"

namespace ZYLCommandLine {

std::string Join(const char* const* argv) {
    std::string line;
    if (!argv) return line;
    for (const char* const* arg = argv; *arg; ++arg) {
        if (arg != argv) line += ' ';
        line += *arg;
    }
    return line;
}

std::string ForProgram(const char* program, const char* const* argv) {
    if (!argv || !argv[0]) argv = nullptr;
    const std::string first = argv ? argv[0] : (program ? program : "");
    const bool needsQuotes =
        first.find_first_of(" \t") != std::string::npos && first.find('"') == std::string::npos;
    std::string line = needsQuotes ? "\"" + first + "\"" : first;
    if (argv && argv[1]) {
        line += ' ';
        line += Join(argv + 1);
    }
    return line;
}

std::vector<std::string> Split(std::string_view commandLine) {
    std::vector<std::string> arguments;
    const std::size_t size = commandLine.size();
    std::size_t i = 0;
    while (true) {
        while (i < size && (commandLine[i] == ' ' || commandLine[i] == '\t')) ++i;
        if (i >= size) break;

        std::string argument;
        bool quoted = false;
        while (i < size) {
            std::size_t backslashes = 0;
            while (i < size && commandLine[i] == '\\') {
                ++backslashes;
                ++i;
            }
            if (i < size && commandLine[i] == '"') {
                argument.append(backslashes / 2, '\\');
                if (backslashes % 2 == 1) {
                    argument += '"';
                    ++i;
                } else if (quoted && i + 1 < size && commandLine[i + 1] == '"') {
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
            const char c = commandLine[i];
            if (!quoted && (c == ' ' || c == '\t')) break;
            argument += c;
            ++i;
        }
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

}  // namespace ZYLCommandLine
