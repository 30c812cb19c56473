// Reading the environment as UTF-8: the one read for every piece that takes a setting from it.
// On Windows the wide block (what SetEnvironmentVariableW changes and what a started program
// inherits), never the C runtime's narrow copy, which holds the ANSI code page's text.
#pragma once

#include <optional>
#include <string>

#include "ZYLUtfText.h"

namespace ZYLSystem {

// The value of the variable, or nothing when it is not set; an empty value is a set variable.
// lone: what becomes of a surrogate without its partner in a Windows value (keep for a path, so
// that it names the file it names). On POSIX the bytes as they stand.
std::optional<std::string> EnvironmentValue(const char* name,
                                            LoneSurrogates lone = LoneSurrogates::replace);

}  // namespace ZYLSystem
