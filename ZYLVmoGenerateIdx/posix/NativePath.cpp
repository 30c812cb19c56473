/*
 * Brings a path to the separators that SlashSeparated produces.
 */
#include "GeneratorArguments.h"
#include "ZYLSeparators.h"

namespace ZYLGenerator {

std::string NativePath(const std::string& path) {
    return ZYLSystem::SlashSeparated(path);
}

}  // namespace ZYLGenerator
