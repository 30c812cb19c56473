// How the atomic file holds its open file on Windows: a HANDLE, without <windows.h> for everyone.
#pragma once

namespace ZYLGenerator {

using FileHandle = void*;
constexpr FileHandle kNoFile = nullptr;

}  // namespace ZYLGenerator
