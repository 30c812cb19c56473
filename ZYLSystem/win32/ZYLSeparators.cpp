#include "ZYLSeparators.h"

namespace ZYLSystem {

// Windows takes both separators as they are.
std::string NativeSeparators(std::string_view path) {
    return std::string(path);
}

}  // namespace ZYLSystem
