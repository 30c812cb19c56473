// Opening the host's files by UTF-8 paths (posix/ and win32/FileOpening.cpp).
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "HostError.h"

namespace ZYLBatch {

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

// Gives back the room that OpenChildOutput set aside and the child did not fill (a file system
// keeps it past the file's end until told), once the child has ended: a batch of 10,000 jobs
// keeps no 64 KiB of disk per job.
void ReleaseChildOutputRoom(const std::string& path);

}  // namespace ZYLBatch
