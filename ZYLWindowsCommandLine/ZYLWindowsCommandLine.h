// The one rule of a Windows command line, both ways: how a program's name and its arguments are
// written into one line, and how a started program's C runtime takes the line apart again.
//
// The first element, the program's name, is read by a rule of its own: it ends at the first blank
// or tab outside double quotes, a double quote only switches quoting and is dropped, and a
// backslash is a plain character. Every later argument is read by the argument rules: blanks and
// tabs outside quotes separate, a double quote switches quoting, 2n backslashes before a quote
// give n backslashes and the quote switches quoting, 2n+1 give n backslashes and a literal quote,
// backslashes elsewhere stand for themselves, and inside quotes two quotes in a row give one
// literal quote and quoting goes on.
//
// Pure text, no system call: the job library, the platform and the system layer all compile it,
// so that the job's logged command, the platform's process start and the host's child starts
// quote alike. UTF-8 bytes past ASCII never equal a quote, a blank or a backslash, so the UTF-8
// form quotes exactly as the UTF-16 form would.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ZYLWindowsCommandLine {

// The program's name as the first element: in double quotes when it is empty or holds a blank or
// a tab, as it is otherwise; backslashes are never doubled, since the name's rule has no escapes.
// A name holding a double quote cannot be written so that it reads back whole (no Windows file
// name holds one); it is left as it is.
std::string QuoteProgram(std::string_view name);

// True when an argument would not read back as it stands: it is empty, or holds a blank, a tab or
// a double quote.
bool ArgumentNeedsQuotes(std::string_view argument);

// The argument in double quotes, so that the argument rules give it back whole: a run of n
// backslashes before a quote becomes 2n+1 backslashes and the quote, a run at the end 2n
// backslashes before the closing quote, and everything else stays as it is.
std::string QuoteArgument(std::string_view argument);

// The argument as it is when it needs no quotes, QuoteArgument(argument) otherwise.
std::string QuoteArgumentIfNeeded(std::string_view argument);

// QuoteProgram(program) and each argument by QuoteArgumentIfNeeded, joined by single blanks.
std::string CommandLine(std::string_view program, const std::vector<std::string>& arguments);

// The elements a started program's C runtime takes from the line: the program's name by its rule,
// then the arguments by theirs. An empty line gives no element; a line that starts with a blank
// gives an empty name.
std::vector<std::string> Split(std::string_view line);

}  // namespace ZYLWindowsCommandLine
