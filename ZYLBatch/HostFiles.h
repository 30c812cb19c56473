// Files that the host program reads and writes, named by UTF-8 paths on every platform.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace ZYLBatch {

// What each system does its own way, in posix/ and win32/: HostPaths.cpp and FileOpening.cpp.

std::filesystem::path PathFromUtf8(const std::string& text);
std::string Utf8FromPath(const std::filesystem::path& path);
// A path that the job names with backslashes, as the system opens it: on POSIX every backslash is
// a slash; Windows takes it as it is.
std::string SystemPathText(const std::string& jobPath);

// std::fopen for a UTF-8 path (the W form on Windows). Null with errno set on failure.
std::FILE* OpenFile(const std::string& path, const char* mode);

// Opens a regular file for binary reading, without waiting for anything: a FIFO, a device or a
// directory is refused with the cause "not a regular file". Null with the cause on failure.
std::FILE* OpenRegularFileForReading(const std::string& path, std::string& cause);

// Creates the file for binary writing, only readable and writable by its owner where the system
// has such modes; a file (or, on POSIX, a symbolic link) of that name already there is an error.
// Null with the cause on failure.
std::FILE* OpenNewFile(const std::string& path, std::string& cause);

// The same on every system, in HostFiles.cpp.

// The content of the file, bytes as they stand, but never more than limit + 1 bytes: a longer
// file (or /dev/zero) is read no further. False with the cause when it cannot be read.
bool ReadFileUpTo(const std::string& path, std::size_t limit, std::string& content,
                  std::string& cause);

// The same, of a regular file only (see OpenRegularFileForReading).
bool ReadRegularFileUpTo(const std::string& path, std::size_t limit, std::string& content,
                         std::string& cause);

// Opens the file for binary writing: created or truncated, or with append created or appended to.
// Null with the cause on failure.
std::FILE* OpenForWriting(const std::string& path, bool append, std::string& cause);

// Writes content into a new file (see OpenNewFile). False with the cause.
bool WriteNewFile(const std::string& path, const std::string& content, std::string& cause);

// Keeps the cause of a file's first failed write, errno (EIO when it is not set) when failed and
// no cause is kept yet: by the time the file is closed, errno tells nothing about it.
void NoteWriteFailure(bool failed, int& firstError);

// Makes the directory and its parents where they are missing. False with the cause.
bool MakeDirectories(const std::string& path, std::string& cause);

// DIR/<the job file's own name><suffix>: where a job's log or states go in a directory.
std::string JobFileInDirectory(const std::string& directory, const std::string& jobFile,
                               const std::string& suffix);

}  // namespace ZYLBatch
