/*
 * Finds the running program's path through the /proc/self/exe link; a failed read gives an empty
 * string.
 */
#include "ProgramPath.h"

#include <filesystem>
#include <system_error>

namespace ZYLBatch {

std::string ProgramPath() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : program.string();
}

}  // namespace ZYLBatch
