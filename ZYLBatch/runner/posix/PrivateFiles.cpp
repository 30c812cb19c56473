/*
 * Creates directories and files that only their owner can use, and later tells whether a path
 * still names the file that was made. Both makers refuse a name already taken, set and check the
 * mode through the open descriptor, and hand back an identity that the caller keeps for the later
 * comparison. Failures come back as false with the reason in the error argument.
 */
#include "runner/PrivateFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "HostFiles.h"

namespace ZYLBatch {

namespace {

// Covers the setuid, setgid and sticky bits besides the nine access bits, so a directory left at
// 02700 does not pass for 0700.
constexpr mode_t kPermissions = 07777;

// An inode number is unique only within one file system, so the device goes in front: device 2049
// and inode 131 give "2049:131".
FileIdentity IdentityOf(const struct stat& status) {
    return {std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino),
            std::to_string(status.st_uid)};
}

// The mode asked for, set on what was opened whatever the umask, and then seen to hold: ours, and
// nothing for group or others.
bool MadePrivate(int descriptor, mode_t mode, struct stat& status, SystemError& error) {
    if (fchmod(descriptor, mode) != 0 || fstat(descriptor, &status) != 0) {
        error = ErrnoFailure(errno);
        return false;
    }
    if (status.st_uid != geteuid() || (status.st_mode & kPermissions) != mode) {
        error = ZYLSystem::ErrnoInWords(EPERM, "not private to its owner after it was made");
        return false;
    }
    return true;
}

}  // namespace

// Follows links, so the directory finally reached is judged. Root's 01777 directory passes, while
// the same one at 0777 fails for lack of the sticky bit.
bool OthersCannotRearrange(const std::string& directory, SystemError& error) {
    struct stat status {};
    if (stat(PathForOpening(directory).c_str(), &status) != 0) {
        error = ErrnoFailure(errno);
        return false;
    }
    // The owner of a directory may always rename what is in it; group and others may when they
    // can write to it, unless the sticky bit keeps each entry to its own owner.
    const char* cause =
        status.st_uid != 0 && status.st_uid != geteuid() ? "it belongs to another user"
        : (status.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (status.st_mode & S_ISVTX) == 0
            ? "group or others can write to it, and it lacks the sticky bit"
            : nullptr;
    if (cause) error = ZYLSystem::ErrnoInWords(EPERM, cause);
    return !cause;
}

bool MakePrivateDirectory(const std::string& path, FileIdentity& identity, SystemError& error) {
    if (mkdir(PathForOpening(path).c_str(), 0700) != 0) {
        error = ErrnoFailure(errno);
        return false;
    }
    // A link or a plain file put at the name since mkdir makes this open fail instead of being
    // taken for the new directory.
    const int descriptor =
        open(PathForOpening(path).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    bool made = descriptor >= 0;
    if (!made) error = ErrnoFailure(errno);
    struct stat status {};
    if (made) {
        made = MadePrivate(descriptor, 0700, status, error);
        close(descriptor);
    }
    // Filled in on failure too, so the identity means something only when true is returned.
    identity = IdentityOf(status);
    return made;
}

bool WritePrivateFile(const std::string& path, const std::string& content, FileIdentity& identity,
                      SystemError& error) {
    const int descriptor = open(PathForOpening(path).c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        error = ErrnoFailure(errno);
        return false;
    }
    struct stat status {};
    bool written = MadePrivate(descriptor, 0600, status, error);
    // A write may take only part: of 10000 bytes it may accept 4096, and the next round offers the
    // remaining 5904.
    for (std::size_t done = 0; written && done < content.size();) {
        const ssize_t count = write(descriptor, content.data() + done, content.size() - done);
        if (count < 0 && errno == EINTR) continue;
        // A count of zero ends the loop as EIO, since repeating it might never make progress.
        if (count <= 0) {
            error = ErrnoFailure(count < 0 ? errno : EIO);
            written = false;
        }
        done += static_cast<std::size_t>(count > 0 ? count : 0);
    }
    // Close can report a write error that was held back; an earlier error is kept in preference to
    // it.
    if (close(descriptor) != 0 && written) {
        error = ErrnoFailure(errno);
        written = false;
    }
    identity = IdentityOf(status);
    return written;
}

// Uses lstat, so a link is seen as itself and not as the file it leads to.
bool IsTheFileWritten(const std::string& path, const FileIdentity& identity, SystemError& error) {
    struct stat status {};
    if (lstat(PathForOpening(path).c_str(), &status) != 0) {
        error = ErrnoFailure(errno);
        return false;
    }
    const FileIdentity found = IdentityOf(status);
    const char* cause = S_ISLNK(status.st_mode)         ? "a symbolic link stands in its place"
                        : found.file != identity.file   ? "another file stands in its place"
                        : found.owner != identity.owner ? "its owner changed"
                                                        : nullptr;
    if (cause) error = ZYLSystem::ErrnoInWords(EPERM, cause);
    return !cause;
}

}  // namespace ZYLBatch
