#if !defined(_WIN32)

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "DirectoryReader.h"

namespace ZYLGenerator {

class OpenDirectory {
  public:
    explicit OpenDirectory(DIR* stream) : m_stream(stream) {}
    ~OpenDirectory() { closedir(m_stream); }
    OpenDirectory(const OpenDirectory&) = delete;
    OpenDirectory& operator=(const OpenDirectory&) = delete;
    DIR* Stream() const { return m_stream; }
    int Descriptor() const { return dirfd(m_stream); }

  private:
    DIR* m_stream;
};

namespace {

// The path of an entry for a message: the root as given, then the path below it.
std::string PathOf(const std::string& rootPath, std::string relative) {
    if (!relative.empty() && relative.back() == '/') relative.pop_back();
    if (relative.empty()) return rootPath;
    bool separated = !rootPath.empty() && rootPath.back() == '/';
    return rootPath + (separated ? "" : "/") + relative;
}

bool Fail(Failure& failure, const std::string& path, int error) {
    failure.action = "cannot read directory";
    failure.path = path;
    failure.error = error;
    return false;
}

std::shared_ptr<OpenDirectory> Wrap(int descriptor, int& error) {
    DIR* stream = fdopendir(descriptor);
    if (!stream) {
        error = errno;
        close(descriptor);
        return nullptr;
    }
    return std::make_shared<OpenDirectory>(stream);
}

}  // namespace

bool OpenRootDirectory(const std::string& path, DirectoryJob& job, Failure& failure) {
    int descriptor = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return Fail(failure, path, errno);
    int error = 0;
    job = DirectoryJob{};
    job.opened = Wrap(descriptor, error);
    if (!job.opened) return Fail(failure, path, error);
    return true;
}

bool ReadDirectory(DirectoryJob& job, const std::string& rootPath, DirectoryListing& listing,
                   Failure& failure) {
    if (!job.opened) {
        int descriptor = openat(job.parent->Descriptor(), job.name.c_str(),
                                O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        int error = errno;
        job.parent.reset();  // the last subdirectory to open closes the parent
        if (descriptor < 0) {
            // Removed, or replaced by something else than a directory, since it was listed.
            if (error == ENOENT || error == ENOTDIR || error == ELOOP) return true;
            return Fail(failure, PathOf(rootPath, job.prefix), error);
        }
        job.opened = Wrap(descriptor, error);
        if (!job.opened) return Fail(failure, PathOf(rootPath, job.prefix), error);
    }
    DIR* stream = job.opened->Stream();
    for (;;) {
        errno = 0;
        struct dirent* entry = readdir(stream);
        if (!entry) {
            int error = errno;
            if (error == 0) return true;
            return Fail(failure, PathOf(rootPath, job.prefix), error);
        }
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
        unsigned char type = entry->d_type;
        if (type == DT_UNKNOWN) {
            // Only some file systems leave the kind open; ask for it without following links.
            struct stat status;
            if (fstatat(job.opened->Descriptor(), name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
                int error = errno;
                if (error == ENOENT) continue;
                return Fail(failure, PathOf(rootPath, job.prefix + name), error);
            }
            type = S_ISREG(status.st_mode) ? DT_REG : S_ISDIR(status.st_mode) ? DT_DIR : DT_UNKNOWN;
        }
        if (type == DT_REG || type == DT_DIR) listing.Add(name, std::strlen(name), type == DT_DIR);
    }
}

DirectoryJob SubdirectoryJob(const DirectoryJob& parent, std::string_view name) {
    DirectoryJob child;
    child.parent = parent.opened;
    child.name.assign(name.data(), name.size());
    child.prefix.reserve(parent.prefix.size() + name.size() + 1);
    child.prefix.append(parent.prefix).append(name).push_back('/');
    return child;
}

void RaiseOpenFileLimit() {
    struct rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

}  // namespace ZYLGenerator

#endif
