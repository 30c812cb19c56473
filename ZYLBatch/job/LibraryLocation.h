// Where the job library is looked for by default (posix/ and win32/LibraryLocation.cpp).
#pragma once

#include <string>

namespace ZYLBatch {

// Where the job library stands next to the running program: <program's directory>/../lib/ on
// POSIX (the build tree and the install tree alike), the program's own directory on Windows.
// Empty when the program cannot find itself.
std::string DefaultJobLibraryPath();

}  // namespace ZYLBatch
