#include "GeneratorArguments.h"
#include "ZYLSeparators.h"

namespace ZYLGenerator {

std::string NativePath(const std::string& path) {
    return ZYLPathText::SlashSeparated(path);
}

}  // namespace ZYLGenerator
