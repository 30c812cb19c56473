// File status, access checks and directory creation on POSIX.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "ZYLSeparators.h"
#include "platform/ZYLFoundation.h"

namespace {

bool IsDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

int ZYLGetFileInfo(const char* iPath, ZYLStatRecord* oInfo) {
    if (!iPath || !oInfo) return -1;
    return ::stat(ZYLSystem::SlashSeparated(iPath).c_str(), oInfo) == 0 ? 0 : -1;
}

// The modes of the Windows runtime's access check: 0 existence, 2 writing, 4 reading, 6 both.
int ZYLFileAccess(const char* iPath, int iMode) {
    if (!iPath || (iMode & ~6) != 0) {
        errno = EINVAL;
        return -1;
    }
    int mode = F_OK;
    if (iMode & 2) mode |= W_OK;
    if (iMode & 4) mode |= R_OK;
    return ::access(ZYLSystem::SlashSeparated(iPath).c_str(), mode) == 0 ? 0 : -1;
}

// Creates each missing directory along the path, from the top down.
int ZYLCreateDirectory(const char* iPath) {
    if (!iPath || !*iPath) {
        errno = EINVAL;
        return -1;
    }
    const std::string path = ZYLSystem::SlashSeparated(iPath);
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string prefix = path.substr(0, end);
        if (!prefix.empty() && prefix.back() != '/' && ::mkdir(prefix.c_str(), 0777) != 0 &&
            errno != EEXIST) {
            return -1;
        }
        if (end == std::string::npos) break;
    }
    // EEXIST above also stands for a file of that name; only a directory is success.
    if (!IsDirectory(path)) {
        errno = ENOTDIR;
        return -1;
    }
    return 0;
}
