// Files that the host program reads and writes, named by UTF-8 paths on every platform: the same
// on every system. What each system does its own way stands in HostPaths.h and FileOpening.h.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "FileOpening.h"
#include "HostError.h"
#include "HostPaths.h"

namespace ZYLBatch {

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
