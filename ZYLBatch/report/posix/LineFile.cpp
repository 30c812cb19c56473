#include "report/LineFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace ZYLBatch {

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

// O_APPEND lands each write at the file's end as one piece: the appending runs take no turns.
bool LineFile::TakeAppendTurn(std::intptr_t) {
    return false;
}

void LineFile::GiveAppendTurn(std::intptr_t) {}

bool LineFile::EndsAtLineStart(std::intptr_t handle, bool known) {
    const int fd = static_cast<int>(handle);
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return known;
    if (status.st_size == 0) return true;
    char last = '\n';
    if (pread(fd, &last, 1, status.st_size - 1) != 1) return known;
    return last == '\n';
}

bool LineFile::WriteAll(std::intptr_t handle, const std::string& bytes, std::size_t& done,
                        SystemError& error) {
    done = 0;
    while (done < bytes.size()) {
        const ssize_t written =
            write(static_cast<int>(handle), bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            error = ErrnoFailure(written < 0 ? errno : ENOSPC);
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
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
