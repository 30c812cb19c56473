// The command line of a started program: the argument vector joined as the log shows it, with the
// program's element quoted by the rule Windows reads a program's name with
// (ZYLWindowsCommandLine.h, which also splits it back).
#pragma once

#include <string>

namespace ZYLCommandLine {

// The elements of a null-terminated vector joined by single blanks.
std::string Join(const char* const* argv);

// The command line that a started program receives, on Windows and in the POSIX emulation alike:
// the elements joined by single blanks, and the program's element (argv[0], or program when argv
// is null or empty) passed through ZYLWindowsCommandLine::QuoteProgram, so that an unquoted name
// with a blank (an install root such as "C:\Program Files\...") is not split and its tail taken
// for the first argument; a name that is already quoted holds a quote and stays as it is.
std::string ForProgram(const char* program, const char* const* argv);

}  // namespace ZYLCommandLine
