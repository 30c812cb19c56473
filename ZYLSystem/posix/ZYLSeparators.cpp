#include "ZYLSeparators.h"

namespace ZYLSystem {

// A backslash is a separator, as everywhere in this platform: "/tmp/out\idx" names /tmp/out/idx.
std::string NativeSeparators(std::string_view path) {
    return SlashSeparated(path);
}

}  // namespace ZYLSystem
