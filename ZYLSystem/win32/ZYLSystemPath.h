// The conversion of ZYLLongPath.h with this process's current directory: for every path that a
// W function takes.
#pragma once

#include <string>
#include <string_view>

namespace ZYLSystem {

std::wstring SystemPath(std::wstring_view path);

}  // namespace ZYLSystem
