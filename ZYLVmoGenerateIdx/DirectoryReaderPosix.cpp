#if !defined(_WIN32)

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "DirectoryReader.h"

namespace ZYLGenerator {

// An open directory. On Linux its entries are read straight from the descriptor in large
// blocks; elsewhere through a directory stream.
class OpenDirectory {
  public:
    explicit OpenDirectory(int descriptor) : m_descriptor(descriptor) {}
    ~OpenDirectory() {
#if !defined(__linux__)
        if (m_stream) closedir(m_stream);
#endif
        close(m_descriptor);
    }
    OpenDirectory(const OpenDirectory&) = delete;
    OpenDirectory& operator=(const OpenDirectory&) = delete;
    int Descriptor() const {
        return m_descriptor;
    }

    // Calls take(name, type) for every entry; type is a DT_ value. Answers 0 or an errno.
    template <typename Take>
    int ForEachEntry(Take take) {
#if defined(__linux__)
        thread_local std::vector<char> block(size_t{256} << 10);
        for (;;) {
            ssize_t size = getdents64(m_descriptor, block.data(), block.size());
            if (size == 0) return 0;
            if (size < 0) {
                if (errno == EINTR) continue;
                return errno;
            }
            for (ssize_t at = 0; at < size;) {
                const struct dirent64* entry =
                    reinterpret_cast<const struct dirent64*>(block.data() + at);
                int error = take(entry->d_name, entry->d_type);
                if (error != 0) return error;
                at += entry->d_reclen;
            }
        }
#else
        if (!m_stream) {
            // The stream gets a descriptor of its own; this one stays for opening the
            // subdirectories relative to it.
            int copy = fcntl(m_descriptor, F_DUPFD_CLOEXEC, 0);
            if (copy < 0) return errno;
            m_stream = fdopendir(copy);
            if (!m_stream) {
                int error = errno;
                close(copy);
                return error;
            }
        }
        for (;;) {
            errno = 0;
            struct dirent* entry = readdir(m_stream);
            if (!entry) return errno;
            int error = take(entry->d_name, entry->d_type);
            if (error != 0) return error;
        }
#endif
    }

  private:
    int m_descriptor;
#if !defined(__linux__)
    DIR* m_stream = nullptr;
#endif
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

}  // namespace

bool OpenRootDirectory(const std::string& path, DirectoryJob& job, Failure& failure) {
    int descriptor = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return Fail(failure, path, errno);
    job = DirectoryJob{};
    job.opened = std::make_shared<OpenDirectory>(descriptor);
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
        job.opened = std::make_shared<OpenDirectory>(descriptor);
    }
    int descriptor = job.opened->Descriptor();
    int error = job.opened->ForEachEntry([&](const char* name, unsigned char type) {
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) return 0;
        if (type == DT_UNKNOWN) {
            // Only some file systems leave the kind open; ask for it without following links.
            struct stat status;
            if (fstatat(descriptor, name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
                return errno == ENOENT ? 0 : errno;  // removed meanwhile: not there
            }
            type = S_ISREG(status.st_mode) ? DT_REG : S_ISDIR(status.st_mode) ? DT_DIR : DT_UNKNOWN;
        }
        if (type == DT_REG || type == DT_DIR) listing.Add(name, std::strlen(name), type == DT_DIR);
        return 0;
    });
    if (error != 0) return Fail(failure, PathOf(rootPath, job.prefix), error);
    return true;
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
