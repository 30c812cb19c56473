// The command line of a started program, built and split by the Windows C runtime's rules:
// blanks and tabs separate arguments, double quotes group, backslashes escape only before a quote.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ZYLCommandLine {

// The elements of a null-terminated vector joined by single blanks.
std::string Join(const char* const* argv);

// Splits a command line into arguments. The first argument (the program) follows the same rules.
std::vector<std::string> Split(std::string_view commandLine);

}  // namespace ZYLCommandLine
