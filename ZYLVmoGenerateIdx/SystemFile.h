// The system's side of the atomic file (AtomicFile.h): creating, writing, closing, renaming and
// removing one file; and reading back a file of the user's own (the listing cache). Errors are
// the system's own codes (errno on POSIX, GetLastError on Windows), as
// ZYLSystem::ErrorFromSystem reads them.
#pragma once

#include <cstddef>
#include <string>

#include "Failure.h"
#include "FileHandle.h"

namespace ZYLGenerator {

namespace SystemFile {

extern const int kDiskFull;    // what a write past the test's byte limit fails with
extern const int kFileExists;  // what creating fails with once every candidate name was taken
extern const int kNotTrusted;  // a file or directory that someone else could have written

enum class Created { created, exists, nameTooLong, failed };

// Makes sure that a stop of the process removes the temporary file that CreateTemporary noted.
void RemoveTemporaryOnStops();

// The process's id, which tells the temporary files of concurrent generators apart.
std::string ProcessTag();

// The directory part of path, ending in its separator; "" when path has none.
std::string DirectoryOf(const std::string& path);

// Whether the file name of path, with extra more characters, still fits in a directory entry of
// the usual size; a file system with smaller entries answers nameTooLong, which is handled too.
bool NameFits(const std::string& path, size_t extra);

// In what follows, a path lies in directory when that is open (OpenPrivateDirectory): only its
// last part is then used, within what was opened, whatever happened to the path's text since.

// Creates the file path, which must not exist yet (a link there is not followed); with ownerOnly,
// only its owner may read and write it (0600 whatever the umask; on Windows as its directory
// allows). When created, file is open for writing and temporaryPath names it, noted so that a stop
// meanwhile removes it; error is set otherwise.
Created CreateTemporary(DirectoryHandle directory, const std::string& path, bool ownerOnly,
                        FileHandle& file, std::string& temporaryPath, int& error);

// The temporary file is gone or renamed: a stop no longer removes anything.
void ForgetTemporary();

// 0, or the error of the write that failed.
int WriteAll(FileHandle file, const char* data, size_t size);
// 0, or the error; some file systems report a failed write only when the file is closed.
int Close(FileHandle file);
// Renames from over to; 0 or the error.
int Replace(DirectoryHandle directory, const std::string& from, const std::string& to);
void Remove(DirectoryHandle directory, const std::string& path);

// The whole content of the regular file name in directory (which ends in its separator); 0 or the
// error. A link is not followed, and anything but a regular file of at most limit bytes is refused
// without waiting on it. On POSIX the directory and the file must belong to the user running this
// program and neither may be writable by group or others, as the opened directory and file say,
// and the directory's last part must not be a link: otherwise kNotTrusted, with distrust naming
// which and why.
int ReadPrivateFile(const std::string& directory, const std::string& name, size_t limit,
                    std::string& content, Failure& distrust);
// Creates the directory path (not its parents) unless it is there, on POSIX 0700 whatever the
// umask; then, on POSIX, opens the directory there, which must pass the same check, into
// directory: 0, the error, or kNotTrusted with distrust. On Windows directory stays kNoDirectory.
int OpenPrivateDirectory(const std::string& path, DirectoryHandle& directory, Failure& distrust);
void CloseDirectory(DirectoryHandle directory);

}  // namespace SystemFile

}  // namespace ZYLGenerator
