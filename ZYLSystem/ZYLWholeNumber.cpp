#include "ZYLWholeNumber.h"

namespace ZYLSystem {

std::optional<std::uint64_t> ParseWholeNumber(std::string_view text, std::uint64_t least,
                                              std::uint64_t most) {
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char character : text) {
        if (character < '0' || character > '9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(character - '0');
        // Past most: stop at once, so that no count of digits can wrap around.
        if (value > most / 10 || digit > most - value * 10) return std::nullopt;
        value = value * 10 + digit;
    }
    if (value < least) return std::nullopt;
    return value;
}

}  // namespace ZYLSystem
