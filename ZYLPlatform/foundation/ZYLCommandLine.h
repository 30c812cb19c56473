// The command line of a started program, built and split by the Windows C runtime's rules:
// blanks and tabs separate arguments, double quotes group, backslashes escape only before a quote.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ZYLCommandLine {

// The elements of a null-terminated vector joined by single blanks.
std::string Join(const char* const* argv);

// The command line that a started program receives on Windows: the elements joined by single
// blanks, and the program's element (argv[0], or program when argv is null or empty) alone in
// double quotes when it holds a blank or a tab and no quote (an install root such as
// "C:\Program Files\..."), since the program's C runtime would otherwise split it and take its
// tail for the first argument.
std::string ForProgram(const char* program, const char* const* argv);

// Splits a command line into arguments. The first argument (the program) follows the same rules.
std::vector<std::string> Split(std::string_view commandLine);

}  // namespace ZYLCommandLine
