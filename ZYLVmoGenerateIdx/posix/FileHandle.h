// How the atomic file holds its open file on POSIX: a descriptor.
#pragma once

namespace ZYLGenerator {

using FileHandle = int;
constexpr FileHandle kNoFile = -1;

}  // namespace ZYLGenerator
