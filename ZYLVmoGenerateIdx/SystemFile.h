// The system's side of the atomic file (AtomicFile.h): creating, writing, closing, renaming and
// removing one file. Errors are errno values or Windows error codes, as Failure holds them.
#pragma once

#include <cstddef>
#include <string>

#include "FileHandle.h"

namespace ZYLGenerator {

namespace SystemFile {

extern const int kDiskFull;    // what a write past the test's byte limit fails with
extern const int kFileExists;  // what creating fails with once every candidate name was taken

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

// Creates the file path, which must not exist yet. When created, file is open for writing and
// temporaryPath names it, noted so that a stop meanwhile removes it; error is set otherwise.
Created CreateTemporary(const std::string& path, FileHandle& file, std::string& temporaryPath,
                        int& error);

// The temporary file is gone or renamed: a stop no longer removes anything.
void ForgetTemporary();

// 0, or the error of the write that failed.
int WriteAll(FileHandle file, const char* data, size_t size);
// 0, or the error; some file systems report a failed write only when the file is closed.
int Close(FileHandle file);
// Renames from over to; 0 or the error.
int Replace(const std::string& from, const std::string& to);
void Remove(const std::string& path);

// The whole content of the regular file path; 0 or the error. A link is not followed, and
// anything but a regular file of at most limit bytes is refused without waiting on it.
int ReadRegularFile(const std::string& path, size_t limit, std::string& content);
// Creates the directory path (not its parents) unless it is there; 0 or the error.
int MakeDirectory(const std::string& path);

}  // namespace SystemFile

}  // namespace ZYLGenerator
