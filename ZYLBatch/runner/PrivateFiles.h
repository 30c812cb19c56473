// The run's own directory and files, which no other user may change whatever the umask, and a file
// of them known again by what the system made: each system's way in posix/ and win32/.
#pragma once

#include <string>

#include "HostError.h"

namespace ZYLBatch {

// A file as the system made it: its identity (device and inode; on Windows the volume serial
// number and file ID) and its owner (on Windows not kept: the user's temporary directory, where
// the run's files stand, lets no one else in).
struct FileIdentity {
    std::string file;
    std::string owner;
};

// Whether no one else can move aside, remove or replace what this user makes in the directory:
// on POSIX it belongs to root or to this user, and group and others cannot write to it unless it
// has the sticky bit. False with the cause ("group or others can write to it, ..."). On Windows the
// access list of the user's temporary directory sees to it: true.
bool OthersCannotRearrange(const std::string& directory, SystemError& error);

// Makes the directory, to be entered only by its owner (0700 whatever the umask; on Windows as the
// directory it stands in allows). One of that name already there, a link included, is the error
// EEXIST. identity as it was made. False with the error.
bool MakePrivateDirectory(const std::string& path, FileIdentity& identity, SystemError& error);

// Writes content into a new file that only its owner may read and write (0600 whatever the umask),
// never through a link: a file of that name already there, a link included, is an error. identity
// as it was made. False with the error.
bool WritePrivateFile(const std::string& path, const std::string& content, FileIdentity& identity,
                      SystemError& error);

// Whether path still names the file that WritePrivateFile (or the directory that
// MakePrivateDirectory) made: no link, the same file, the same owner. False with the cause
// ("another file stands in its place", ...).
bool IsTheFileWritten(const std::string& path, const FileIdentity& identity, SystemError& error);

}  // namespace ZYLBatch
