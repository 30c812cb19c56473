// A directory of the walk on Windows: read by its whole path.
#pragma once

#include <string>

namespace ZYLGenerator {

struct DirectoryJob {
    std::wstring path;  // the directory itself, for the W functions
};

}  // namespace ZYLGenerator
