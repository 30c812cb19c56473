// The one reading of a whole number that the programs take from outside (options, environment
// variables, the system's own small files): decimal digits alone, within bounds.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ZYLSystem {

// A whole number of decimal digits alone (no sign, no blank, no other base) from least to most;
// nothing for any other text, and for a number past most however many digits it has.
std::optional<std::uint64_t> ParseWholeNumber(std::string_view text, std::uint64_t least,
                                              std::uint64_t most);

}  // namespace ZYLSystem
