#include "report/LineFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace ZYLBatch {

bool LineFile::OpenSystemFile(const std::string& path, bool append, std::intptr_t& handle,
                              bool& endedAtLineStart, SystemError& error) {
    // Read and write, so that the last byte can be read; a file that may only be written to is
    // opened for that alone.
    const int flags = O_CREAT | O_CLOEXEC | O_NOCTTY | (append ? O_APPEND : O_TRUNC);
    int fd = open(path.c_str(), O_RDWR | flags, 0666);
    if (fd < 0 && errno == EACCES) fd = open(path.c_str(), O_WRONLY | flags, 0666);
    if (fd < 0) {
        error = ErrnoFailure(errno);
        return false;
    }
    handle = fd;
    endedAtLineStart = true;
    struct stat status {};
    char last = '\n';
    if (append && fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0 &&
        pread(fd, &last, 1, status.st_size - 1) == 1) {
        endedAtLineStart = last == '\n';
    }
    return true;
}

bool LineFile::Write(const std::string& bytes, SystemError& error) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written =
            write(static_cast<int>(m_handle), bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            error = ErrnoFailure(written < 0 ? errno : ENOSPC);
            if (done > 0) m_endedAtLineStart = false;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    if (!bytes.empty()) m_endedAtLineStart = bytes.back() == '\n';
    return true;
}

bool LineFile::CloseSystemFile(std::intptr_t handle, SystemError& error) {
    // A file system that reports a failed write only at the close (NFS) says so here.
    if (close(static_cast<int>(handle)) != 0 && errno != EINTR) {
        error = ErrnoFailure(errno);
        return false;
    }
    return true;
}

}  // namespace ZYLBatch
