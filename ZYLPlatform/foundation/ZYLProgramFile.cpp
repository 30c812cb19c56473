/*
 * Adds the default extension by looking for a dot only after the last separator: "v1.2\tool"
 * becomes "v1.2\tool.exe", while "tool." stays as it is.
 */
#include "foundation/ZYLProgramFile.h"

namespace ZYLProgramFile {

std::string WithExtension(std::string program) {
    const std::size_t separator = program.find_last_of("\\/");
    const std::size_t name = separator == std::string::npos ? 0 : separator + 1;
    if (program.find('.', name) == std::string::npos) program += ".exe";
    return program;
}

}  // namespace ZYLProgramFile
