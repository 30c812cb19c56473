// How the atomic file holds its open file on Windows: a HANDLE, without <windows.h> for everyone.
// No directory is opened to write in: a path is always taken as given.
#pragma once

namespace ZYLGenerator {

using FileHandle = void*;
constexpr FileHandle kNoFile = nullptr;
using DirectoryHandle = void*;
constexpr DirectoryHandle kNoDirectory = nullptr;

}  // namespace ZYLGenerator
