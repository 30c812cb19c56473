/*
 * Copies a path and turns the copy's backslashes into slashes.
 */
#include "ZYLSeparators.h"

namespace ZYLSystem {

std::string SlashSeparated(std::string_view path) {
    std::string native(path);
    for (char& c : native) {
        if (c == '\\') c = '/';
    }
    return native;
}

}  // namespace ZYLSystem
