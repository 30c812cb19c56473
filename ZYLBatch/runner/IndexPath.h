// Which index file a job will write, and whether two jobs of a run would write the same one.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "batch/ZYLBatchHostModel.h"

namespace ZYLBatch {

// The index file as the job names it in its log: the output directory (with "default" asked of
// the knowledge services and scratch mode applied, as the job does, then trailing separators
// removed, a drive root keeping one backslash), a backslash, the output file name and ".ZYLNxoIdx".
// Nothing when the job stops before it names one (no output set, no output directory or file name,
// no default directory).
std::optional<std::string> JobIndexPath(const ZYLHost::BatchSetup& setup);

// The first two positions in indexPaths that name the same file, as the system will open them
// (FileKeys), if any.
std::optional<std::pair<std::size_t, std::size_t>> FindSharedIndex(
    const std::vector<std::optional<std::string>>& indexPaths);

}  // namespace ZYLBatch
