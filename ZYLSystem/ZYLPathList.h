// A list of paths in one text, as the environment variables and settings of a job write it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ZYLSystem {

// The ";"-separated entries in order, each as it stands; empty entries (";C:\App", "C:\App;;")
// name nothing and are left out.
std::vector<std::string> PathListEntries(std::string_view list);

}  // namespace ZYLSystem
