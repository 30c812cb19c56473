// Windows paths of any length: the "\\?\" form that the W functions take past MAX_PATH. Pure text
// work, the same on every system, so that it is tested natively too.
#pragma once

#include <string>
#include <string_view>

namespace ZYLSystem {

// A full path whose plain form is this long or longer is handed to the system in its long form;
// a shorter one as it is. The margin below MAX_PATH (260) leaves room for the names that callers
// add (a directory's "\*", a temporary file's suffix) and for CreateDirectoryW's 248.
constexpr size_t kLongFrom = 240;

// The "\\?\" form of path: full, with backslashes, "." and ".." resolved, runs of separators made
// one, and what Windows trims from a plain path trimmed (a single dot ending a name; dots and
// blanks ending the last name). "C:\a" gives "\\?\C:\a", "\\server\share\a" gives
// "\\?\UNC\server\share\a"; one trailing separator stays. A path that is already in that form
// ("\\?\", "\??\") or names a device ("\\.\") comes back unchanged. A relative path ("a\b",
// "\a", "C:a") is resolved against currentDirectory, itself a full path; a drive-relative path
// on another drive than currentDirectory's, against that drive's root. Without a full
// currentDirectory, a relative path comes back unchanged.
std::wstring LongForm(std::wstring_view path, std::wstring_view currentDirectory);

// Whether the path can only be resolved with the current directory.
bool IsRelative(std::wstring_view path);

// The path as a W function takes it: unchanged while its full form is shorter than kLongFrom, so
// that ordinary paths keep every meaning Windows gives them; otherwise LongForm.
std::wstring ForSystem(std::wstring_view path, std::wstring_view currentDirectory);

}  // namespace ZYLSystem
