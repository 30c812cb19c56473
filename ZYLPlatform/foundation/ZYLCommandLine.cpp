/*
 * Builds the command line of a started program, quoting only the program's element.
 */
#include "foundation/ZYLCommandLine.h"

#include "ZYLWindowsCommandLine.h"

namespace ZYLCommandLine {

// Elements are not quoted here, so an argument with blanks must arrive already quoted.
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
    // An empty vector is treated like a null one, so that program supplies the name.
    if (!argv || !argv[0]) argv = nullptr;
    const char* first = argv ? argv[0] : (program ? program : "");
    std::string line = ZYLWindowsCommandLine::QuoteProgram(first);
    if (argv && argv[1]) {
        line += ' ';
        line += Join(argv + 1);
    }
    return line;
}

}  // namespace ZYLCommandLine
