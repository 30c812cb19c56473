#include "GeneratorArguments.h"

namespace ZYLGenerator {

// Windows takes both separators as they are.
std::string NativePath(const std::string& path) {
    return path;
}

}  // namespace ZYLGenerator
