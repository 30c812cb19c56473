// Reading one directory of a tree with what the system offers. The walk (TreeWalk.h) hands the
// jobs around; this part knows how a job names its directory on this system.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "DirectoryListing.h"
#include "Failure.h"

namespace ZYLGenerator {

#if defined(_WIN32)
struct DirectoryJob {
    std::wstring path;  // the directory itself, for the W functions
};
#else
class OpenDirectory;  // an open directory, shared by the jobs of its subdirectories

struct DirectoryJob {
    std::shared_ptr<OpenDirectory> opened;  // once read, or for a root, opened up front
    std::shared_ptr<OpenDirectory> parent;  // before: to be opened relative to the parent
    std::string name;
    std::string prefix;  // the path below the root, "" or ending in "/", for messages
};
#endif

// The job for a directory argument. False when the path is not a directory that can be read.
// A symbolic link given as the argument itself is followed; links inside the tree are not.
bool OpenRootDirectory(const std::string& path, DirectoryJob& job, Failure& failure);

// Lists the job's directory: its regular files and its subdirectories. Symbolic links and other
// kinds of entry are left out, and nothing is followed. A subdirectory that was removed since its
// parent was read counts as empty. False when the directory cannot be read; rootPath names the
// tree in the failure.
bool ReadDirectory(DirectoryJob& job, const std::string& rootPath, DirectoryListing& listing,
                   Failure& failure);

// The job for a subdirectory of a directory that ReadDirectory has listed.
DirectoryJob SubdirectoryJob(const DirectoryJob& parent, std::string_view name);

// Lets this process hold as many open directories as the system allows it.
void RaiseOpenFileLimit();

}  // namespace ZYLGenerator
