/*
 * Builds the job library's path from the directory of the running program, or returns empty text
 * when ProgramPath gives none.
 */
#include <string>

#include "HostFiles.h"
#include "ProgramPath.h"
#include "job/LibraryLocation.h"

namespace ZYLBatch {

std::string DefaultJobLibraryPath() {
    const std::string self = ProgramPath();
    if (self.empty()) return {};
    return Utf8FromPath(PathFromUtf8(self).parent_path() / ZYL_JOB_LIBRARY_FILE_NAME);
}

}  // namespace ZYLBatch
