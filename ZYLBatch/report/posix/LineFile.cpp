#include "report/LineFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace ZYLBatch {

namespace {

// Whether the file ends at a line's start as it stands now (it is empty, or its last byte is a
// line end); known when that cannot be read (a file that may only be written to).
bool EndsAtLineStart(int fd, bool known) {
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return known;
    if (status.st_size == 0) return true;
    char last = '\n';
    if (pread(fd, &last, 1, status.st_size - 1) != 1) return known;
    return last == '\n';
}

}  // namespace

bool LineFile::OpenSystemFile(const std::string& path, bool append, std::intptr_t& handle,
                              SystemError& error) {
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
    return true;
}

bool LineFile::Write(const std::string& bytes, SystemError& error) {
    const int fd = static_cast<int>(m_handle);
    if (m_append) m_endedAtLineStart = EndsAtLineStart(fd, m_endedAtLineStart);
    const std::string afterLineEnd = m_endedAtLineStart ? std::string() : "\n" + bytes;
    const std::string& whole = m_endedAtLineStart ? bytes : afterLineEnd;
    std::size_t done = 0;
    while (done < whole.size()) {
        const ssize_t written = write(fd, whole.data() + done, whole.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            error = ErrnoFailure(written < 0 ? errno : ENOSPC);
            if (done > 0) m_endedAtLineStart = false;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    if (!whole.empty()) m_endedAtLineStart = whole.back() == '\n';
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
