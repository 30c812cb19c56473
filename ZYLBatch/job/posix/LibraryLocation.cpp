/*
 * Builds the job library's default path from the program's own directory, choosing between the
 * install layout and the build layout.
 */
#include <filesystem>
#include <string>
#include <system_error>

#include "ProgramPath.h"
#include "job/LibraryLocation.h"

namespace ZYLBatch {

namespace fs = std::filesystem;

std::string DefaultJobLibraryPath() {
    const std::string self = ProgramPath();
    if (self.empty()) return {};
    const fs::path program(self);
    std::error_code error;
    const fs::path bin = program.parent_path();
    const fs::path installed =
        (bin / ".." / ZYL_INSTALL_LIBDIR / ZYL_JOB_LIBRARY_FILE_NAME).lexically_normal();
    // The build tree always uses lib/; an install may use another library directory.
    const fs::path built = (bin / ".." / "lib" / ZYL_JOB_LIBRARY_FILE_NAME).lexically_normal();
    // The lib/ path wins only if it exists and the installed one does not; with neither present,
    // the installed path is returned.
    if (!fs::exists(installed, error) && fs::exists(built, error)) return built.string();
    return installed.string();
}

}  // namespace ZYLBatch
