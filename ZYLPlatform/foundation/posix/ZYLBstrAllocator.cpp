// BSTRs on POSIX, laid out as on Windows: a 32-bit byte length, the UTF-16 units, a zero unit.
// The pointer handed out points at the first unit.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "foundation/ZYLBstr.h"

namespace {

constexpr std::size_t kPrefix = sizeof(std::uint32_t);

unsigned char* Block(BSTR text) {
    return reinterpret_cast<unsigned char*>(text) - kPrefix;
}

}  // namespace

namespace ZYLBstr {

BSTR Allocate(std::u16string_view units) {
    // The byte length must fit the 32-bit prefix.
    if (units.size() > (UINT32_MAX - sizeof(char16_t)) / sizeof(char16_t)) return nullptr;
    const std::uint32_t bytes = static_cast<std::uint32_t>(units.size() * sizeof(char16_t));
    auto* block = static_cast<unsigned char*>(std::malloc(kPrefix + bytes + sizeof(char16_t)));
    if (!block) return nullptr;
    std::memcpy(block, &bytes, kPrefix);
    auto* text = reinterpret_cast<char16_t*>(block + kPrefix);
    if (bytes != 0) std::memcpy(text, units.data(), bytes);
    text[units.size()] = u'\0';
    return text;
}

void Free(BSTR text) {
    if (text) std::free(Block(text));
}

unsigned Length(BSTR text) {
    if (!text) return 0;
    std::uint32_t bytes = 0;
    std::memcpy(&bytes, Block(text), kPrefix);
    return bytes / sizeof(char16_t);
}

}  // namespace ZYLBstr
