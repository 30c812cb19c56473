// The job files that a run names: each argument as it stands, a directory as the "*.job" files in
// it, sorted by name.
#pragma once

#include <string>
#include <vector>

#include "HostError.h"

namespace ZYLBatch {

// A directory that cannot be listed, or that holds no "*.job" file, is an error. An argument that
// is not a directory is kept as it is: reading it reports what is wrong with it. The files are
// UTF-8 paths in the order they run; false with the error ("<directory>: <cause>") and no files
// when the list is unusable. Where the extension keeps its letter case, the files of a directory
// whose extension is ".job" in other letters ("B.JOB") are not taken, and one warning for the
// directory names them ("<directory>: warning: ..."), so that none is left out unseen.
bool ExpandJobList(const std::vector<std::string>& arguments, std::vector<std::string>& files,
                   std::vector<std::string>& warnings, SystemError& error);

}  // namespace ZYLBatch
