#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "FileOpening.h"
#include "HostPaths.h"

namespace ZYLBatch {

std::filesystem::path PathForOpening(const std::string& path) {
    return PathFromUtf8(path);
}

std::FILE* OpenFile(const std::string& path, const char* mode, SystemError& error) {
    errno = 0;
    std::FILE* file = std::fopen(PathForOpening(path).c_str(), mode);
    if (!file) error = ErrnoFailure(errno);
    return file;
}

// Opened without waiting (a FIFO would block the open until a writer comes) and judged by what was
// opened, so that a name replaced in between changes nothing.
std::FILE* OpenRegularFileForReading(const std::string& path, SystemError& error) {
    const int fd = open(PathForOpening(path).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = ErrnoFailure(errno);
        return nullptr;
    }
    struct stat status {};
    const bool known = fstat(fd, &status) == 0;
    if (!known || !S_ISREG(status.st_mode)) {
        error = known ? ZYLSystem::ErrnoInWords(EINVAL, "not a regular file") : ErrnoFailure(errno);
        close(fd);
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = fdopen(fd, "rb");
    if (!file) {
        error = ErrnoFailure(errno);
        close(fd);
    }
    return file;
}

bool MakeDirectories(const std::string& path, SystemError& error) {
    std::error_code code;
    const std::filesystem::path directory = PathFromUtf8(path);
    std::filesystem::create_directories(directory, code);
    if (!code && std::filesystem::is_directory(directory, code)) return true;
    error = code ? ErrorCodeFailure(code) : ZYLSystem::ErrnoInWords(ENOTDIR, "not a directory");
    return false;
}

std::intptr_t OpenChildOutput(const std::string& path, std::size_t reserve, SystemError& error,
                              SystemError& noRoom) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        error = ErrnoFailure(errno);
        return -1;
    }
#if defined(__linux__)
    // A file system that cannot set room aside (EOPNOTSUPP) is written as it comes.
    if (fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(reserve)) != 0 &&
        (errno == ENOSPC || errno == EDQUOT)) {
        noRoom = ErrnoFailure(errno);
    }
#else
    (void)reserve;
#endif
    return fd;
}

void CloseChildOutput(std::intptr_t handle) {
    close(static_cast<int>(handle));
}

void ReleaseChildOutputRoom(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return;
    // Cutting a file at its own size frees the blocks past its end. The file made for the job has
    // one name: a name that has since become another file's hard link leaves that file alone.
    struct stat status {};
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_nlink == 1) {
        (void)!ftruncate(fd, status.st_size);
    }
    close(fd);
}

}  // namespace ZYLBatch
