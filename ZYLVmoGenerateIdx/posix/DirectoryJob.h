// A directory of the walk on POSIX: opened relative to an ancestor that is kept open, so that a
// deep tree needs no long paths and a bounded number of descriptors.
#pragma once

#include <memory>
#include <string>

namespace ZYLGenerator {

class OpenDirectory;  // an open directory, shared by the jobs of its subdirectories

struct DirectoryJob {
    // While it is read; afterwards only when it stays open for its subdirectories.
    std::shared_ptr<OpenDirectory> opened;
    // The nearest ancestor kept open, to open relative to it; none: opened by its whole path.
    std::shared_ptr<OpenDirectory> anchor;
    std::string relative;  // the path from anchor
    std::string prefix;    // the path below the root, "" or ending in "/"
};

}  // namespace ZYLGenerator
