// How the atomic file holds its open file, and the directory it is written in, on POSIX: a
// descriptor.
#pragma once

namespace ZYLGenerator {

using FileHandle = int;
constexpr FileHandle kNoFile = -1;
using DirectoryHandle = int;
constexpr DirectoryHandle kNoDirectory = -1;  // the path is taken as given

}  // namespace ZYLGenerator
