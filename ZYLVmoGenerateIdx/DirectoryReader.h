// Reading one directory of a tree with what the system offers. The walk (TreeWalk.h) hands the
// jobs around; how a job names its directory on this system is DirectoryJob.h's, in posix/ or
// win32/.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "DirectoryJob.h"
#include "DirectoryListing.h"
#include "DirectoryStamp.h"
#include "Failure.h"

namespace ZYLGenerator {

// What reading a directory came to.
enum class ReadOutcome {
    read,
    failed,
    outOfDescriptors,  // no descriptor to be had: free some (ForgetDescriptors) and try again
};

// The job for a directory argument; failed when the path is not a directory that can be read.
// A symbolic link given as the argument itself is followed; links inside the tree are not.
ReadOutcome OpenRootDirectory(const std::string& path, DirectoryJob& job, Failure& failure);

// Lists the job's directory: its regular files and its subdirectories. Symbolic links and other
// kinds of entry are left out, and nothing is followed. A subdirectory that was removed since its
// parent was read counts as empty. False when the directory cannot be read; rootPath names the
// tree in the failure.
ReadOutcome ReadDirectory(DirectoryJob& job, const std::string& rootPath, DirectoryListing& listing,
                          Failure& failure);

// The separators of this system's paths, none of which a name that ReadDirectory lists holds.
extern const char kNameSeparators[];

// The job for a subdirectory of a directory that ReadDirectory has listed.
DirectoryJob SubdirectoryJob(const DirectoryJob& parent, std::string_view name);

// The job's directory's stamp, taken without reading it (links inside the tree are not
// followed). False when it cannot be had; reading the directory then tells what it is.
bool StampDirectory(DirectoryJob& job, const std::string& rootPath, DirectoryStamp& stamp);

// For a directory that is not read (its listing was known): opens it only so that its
// subdirectories go from it by their names, when the budget of kept directories allows.
void AnchorSubdirectories(DirectoryJob& job);

// Raises the limit of open files to the highest allowed, and derives from it how many directories
// the walk of threads threads may keep open for their subdirectories, unless kept says how many.
// The others are opened again by their path when their turn comes.
void PrepareDescriptors(unsigned threads, std::optional<long> kept);

// Lets the job hold no descriptor while it waits, so that it is opened by its whole path; and
// keeps no further directory open. For when the system has run out of descriptors.
void ForgetDescriptors(DirectoryJob& job);

}  // namespace ZYLGenerator
