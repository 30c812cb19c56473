// The job files that a run names: each argument as it stands, a directory as the "*.job" files in
// it, sorted by name.
#pragma once

#include <string>
#include <vector>

namespace ZYLBatch {

struct JobListResult {
    std::vector<std::string> files;  // UTF-8 paths, in the order they run
    std::string error;               // one line ("<directory>: <cause>") when the list is unusable
};

// A directory that cannot be listed, or that holds no "*.job" file, is an error. An argument that
// is not a directory is kept as it is: reading it reports what is wrong with it.
JobListResult ExpandJobList(const std::vector<std::string>& arguments);

}  // namespace ZYLBatch
