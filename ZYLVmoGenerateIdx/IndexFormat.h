// The lines of the index file (docs/INDEX_FORMAT.md):
//   ZYLNxoIdx 1
//   directory <directory argument as given>     one for each argument, in order
//   file <path below that directory>            its regular files, in bytewise order
//   end <directories> <files>
// Every line ends with a line feed; texts are escaped so that each stays on its line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ZYLGenerator {

// Appends text so that it stays on one line and reads back byte for byte: "\" becomes "\\";
// control characters, U+0080 to U+009F, U+2028, U+2029 and bytes that are not UTF-8 become
// "\xHH", byte by byte.
void AppendEscaped(std::string& out, std::string_view text);

void AppendHeaderLine(std::string& out);
void AppendDirectoryLine(std::string& out, std::string_view directory);
// escapedPrefix: the escaped path of the file's directory below the root, "" or ending in "/".
void AppendFileLine(std::string& out, std::string_view escapedPrefix, std::string_view name);
void AppendEndLine(std::string& out, std::uint64_t directories, std::uint64_t files);

}  // namespace ZYLGenerator
