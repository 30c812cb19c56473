// Files that the host program reads and writes, named by UTF-8 paths on every platform.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "HostError.h"

namespace ZYLBatch {

// What each system does its own way, in posix/ and win32/: HostPaths.cpp and FileOpening.cpp.

std::filesystem::path PathFromUtf8(const std::string& text);
std::string Utf8FromPath(const std::filesystem::path& path);
// A path that the job names with backslashes, as the system opens it: on POSIX every backslash is
// a slash; Windows takes it as it is.
std::string SystemPathText(const std::string& jobPath);
// Whether the letter case of a file name's extension is part of it: on POSIX "B.JOB" is not a
// "*.job" file; Windows lists it as one.
bool ExtensionsKeepLetterCase();

// The path as the host's open calls take it: on Windows the W form, in the system layer's long
// form once it is too long for a plain path (ZYLLongPath.h); on POSIX the path as it is.
std::filesystem::path PathForOpening(const std::string& path);

// std::fopen for a UTF-8 path (on Windows the system's own open, through PathForOpening). Null
// with the error on failure.
std::FILE* OpenFile(const std::string& path, const char* mode, SystemError& error);

// Opens a regular file for binary reading, without waiting for anything: a FIFO, a device or a
// directory is refused with the error "not a regular file". Null with the error on failure.
std::FILE* OpenRegularFileForReading(const std::string& path, SystemError& error);

// Makes the directory and its parents where they are missing. False with the error.
bool MakeDirectories(const std::string& path, SystemError& error);

// Creates or truncates the file that a child's standard output and error go to, and sets room
// aside in it for the first reserve bytes where the system can (without changing its size), so
// that a child whose file system fills up meanwhile can still say so there. Answers a handle (on
// POSIX a descriptor) of this process, or -1 with the error; noRoom is why no room could be set
// aside (a full file system, a quota), and stays no failure otherwise.
std::intptr_t OpenChildOutput(const std::string& path, std::size_t reserve, SystemError& error,
                              SystemError& noRoom);
void CloseChildOutput(std::intptr_t handle);

// The same on every system, in HostFiles.cpp.

// The content of the file, bytes as they stand, but never more than limit + 1 bytes: a longer
// file (or /dev/zero) is read no further. False with the error when it cannot be read.
bool ReadFileUpTo(const std::string& path, std::size_t limit, std::string& content,
                  SystemError& error);

// The same, of a regular file only (see OpenRegularFileForReading).
bool ReadRegularFileUpTo(const std::string& path, std::size_t limit, std::string& content,
                         SystemError& error);

// Opens the file for binary writing: created or truncated, or with append created or appended to.
// Null with the error on failure.
std::FILE* OpenForWriting(const std::string& path, bool append, SystemError& error);

// Keeps the cause of a file's first failed write, from errno, when failed and no cause is kept
// yet: by the time the file is closed, errno tells nothing about it.
void NoteWriteFailure(bool failed, SystemError& firstError);

// DIR/<the job file's own name><suffix>: where a job's log or states go in a directory.
std::string JobFileInDirectory(const std::string& directory, const std::string& jobFile,
                               const std::string& suffix);

}  // namespace ZYLBatch
