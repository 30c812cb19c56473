// The file that ZYLStartProcess starts for a program name, on every system.
#pragma once

#include <string>

namespace ZYLProgramFile {

// The program as Windows finds it: a file name without an extension gets ".exe", and nothing else
// is tried, so what starts is the file that the library's lookup checked. Either separator ends a
// directory; a dot in a directory's name is no extension.
std::string WithExtension(std::string program);

}  // namespace ZYLProgramFile
