#include "DirectoryReader.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

namespace ZYLGenerator {

namespace {

// How many directories may stay open for their subdirectories, shared by the walking threads.
// A directory past the budget is closed once read, and its subdirectories are opened by a longer
// path from an ancestor that is open, or from the root.
class KeptDirectoryBudget {
  public:
    void Set(long count) { m_left.store(count, std::memory_order_relaxed); }
    void Stop() {
        m_stopped.store(true, std::memory_order_relaxed);
        m_left.store(0, std::memory_order_relaxed);
    }
    bool Take() {
        if (m_left.fetch_sub(1, std::memory_order_relaxed) > 0) return true;
        m_left.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    void Give() {
        if (!m_stopped.load(std::memory_order_relaxed))
            m_left.fetch_add(1, std::memory_order_relaxed);
    }

  private:
    std::atomic<long> m_left{0};
    std::atomic<bool> m_stopped{false};
};

KeptDirectoryBudget g_budget;

}  // namespace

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
        if (m_kept) g_budget.Give();
    }
    OpenDirectory(const OpenDirectory&) = delete;
    OpenDirectory& operator=(const OpenDirectory&) = delete;
    int Descriptor() const {
        return m_descriptor;
    }
    // Whether it may stay open beyond its reading; answers so for good once it did.
    bool Keep() {
        if (!m_kept) m_kept = g_budget.Take();
        return m_kept;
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
    bool m_kept = false;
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
    failure.error = ZYLSystem::ErrorFromErrno(error);
    return false;
}

bool OutOfDescriptors(int error) {
    return error == EMFILE || error == ENFILE;
}

constexpr int kOpenFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// The descriptors open now; an estimate where the system does not list them.
long CountOpenDescriptors() {
#if defined(__linux__)
    if (DIR* listing = opendir("/proc/self/fd")) {
        long count = -1;  // the listing's own descriptor is not counted
        while (const struct dirent* entry = readdir(listing)) {
            if (entry->d_name[0] != '.') ++count;
        }
        closedir(listing);
        if (count >= 0) return count;
    }
#endif
    return 16;
}

}  // namespace

ReadOutcome OpenRootDirectory(const std::string& path, DirectoryJob& job, Failure& failure) {
    job = DirectoryJob{};
    int descriptor = open(path.c_str(), kOpenFlags);
    if (descriptor < 0) {
        int error = errno;
        Fail(failure, path, error);
        return OutOfDescriptors(error) ? ReadOutcome::outOfDescriptors : ReadOutcome::failed;
    }
    auto opened = std::make_shared<OpenDirectory>(descriptor);
    // A root past the budget was still checked; it is opened again when its turn comes.
    if (opened->Keep()) job.opened = std::move(opened);
    return ReadOutcome::read;
}

const char kNameSeparators[] = "/";

ReadOutcome ReadDirectory(DirectoryJob& job, const std::string& rootPath, DirectoryListing& listing,
                          Failure& failure) {
    const bool root = job.prefix.empty();
    if (!job.opened) {
        // Inside the tree nothing is followed; a root given as a symbolic link is.
        int descriptor =
            job.anchor
                ? openat(job.anchor->Descriptor(), job.relative.c_str(), kOpenFlags | O_NOFOLLOW)
            : root ? open(rootPath.c_str(), kOpenFlags)
                   : open(PathOf(rootPath, job.prefix).c_str(), kOpenFlags | O_NOFOLLOW);
        int error = errno;
        if (descriptor < 0) {
            if (OutOfDescriptors(error)) {
                Fail(failure, PathOf(rootPath, job.prefix), error);  // said if it stays so
                return ReadOutcome::outOfDescriptors;
            }
            // Removed, or replaced by something else than a directory, since it was listed.
            if (!root && (error == ENOENT || error == ENOTDIR || error == ELOOP)) {
                return ReadOutcome::read;
            }
            Fail(failure, PathOf(rootPath, job.prefix), error);
            return ReadOutcome::failed;
        }
        job.opened = std::make_shared<OpenDirectory>(descriptor);
    }
    int descriptor = job.opened->Descriptor();
    bool subdirectories = false;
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
        subdirectories = subdirectories || type == DT_DIR;
        return 0;
    });
    // Removed while it was read (Linux reads a removed directory as ENOENT): it was empty then.
    if (error == ENOENT && !root) {
        listing.Clear();
        job.opened.reset();
        return ReadOutcome::read;
    }
    if (error != 0) {
        Fail(failure, PathOf(rootPath, job.prefix), error);
        if (OutOfDescriptors(error) && listing.Entries().empty()) {
            job.opened.reset();
            return ReadOutcome::outOfDescriptors;
        }
        return ReadOutcome::failed;
    }
    if (subdirectories && job.opened->Keep()) {
        job.anchor.reset();  // the subdirectories open relative to this one
    } else {
        job.opened.reset();  // closed now; the subdirectories go from the anchor
    }
    return ReadOutcome::read;
}

DirectoryJob SubdirectoryJob(const DirectoryJob& parent, std::string_view name) {
    DirectoryJob child;
    if (parent.opened) {
        child.anchor = parent.opened;
        child.relative.assign(name.data(), name.size());
    } else if (parent.anchor) {
        child.anchor = parent.anchor;
        child.relative.reserve(parent.relative.size() + name.size() + 1);
        child.relative.append(parent.relative).append(1, '/').append(name);
    }
    child.prefix.reserve(parent.prefix.size() + name.size() + 1);
    child.prefix.append(parent.prefix).append(name).push_back('/');
    return child;
}

void PrepareDescriptors(unsigned threads, std::optional<long> kept) {
    struct rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        g_budget.Set(0);
        return;
    }
    if (limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0) getrlimit(RLIMIT_NOFILE, &limit);
    }
    constexpr long kMost = long{1} << 20;
    long allowed = limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > static_cast<rlim_t>(kMost)
                       ? kMost
                       : static_cast<long>(limit.rlim_cur);
    // Each thread needs one or two for the directory it reads; the index file and the system's
    // own needs get a few more.
    long reserved = CountOpenDescriptors() + 2 * static_cast<long>(threads) + 8;
    long budget = allowed - reserved;
    if (kept) budget = *kept;  // for tests: a budget past the limit
    g_budget.Set(std::max(budget, 0L));
}

void ForgetDescriptors(DirectoryJob& job) {
    g_budget.Stop();
    job.opened.reset();
    job.anchor.reset();
    job.relative.clear();
}

}  // namespace ZYLGenerator

namespace ZYLGenerator {

namespace {

// A relative path past this length is opened on its own first, so that the subdirectories of a
// directory that is not read still go by short paths.
constexpr size_t kLongRelativePath = 1024;

std::int64_t Nanoseconds(const struct timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// Opened only to open or stamp entries relative to it: on Linux without asking the file system
// to open the directory itself (a round trip on a file share).
#if defined(O_PATH)
constexpr int kAnchorFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
#else
constexpr int kAnchorFlags = kOpenFlags | O_NOFOLLOW;
#endif

}  // namespace

void AnchorSubdirectories(DirectoryJob& job) {
    if (job.opened) return;
    int descriptor =
        job.anchor ? openat(job.anchor->Descriptor(), job.relative.c_str(), kAnchorFlags) : -1;
    if (descriptor < 0) return;  // the subdirectories go by longer paths, as past the budget
    auto opened = std::make_shared<OpenDirectory>(descriptor);
    if (opened->Keep()) {
        job.opened = std::move(opened);
        job.anchor.reset();
        job.relative.clear();
    }
}

bool StampDirectory(DirectoryJob& job, const std::string& rootPath, DirectoryStamp& stamp) {
    if (!job.opened && job.anchor && job.relative.size() > kLongRelativePath) {
        int descriptor =
            openat(job.anchor->Descriptor(), job.relative.c_str(), kOpenFlags | O_NOFOLLOW);
        if (descriptor < 0) return false;
        auto opened = std::make_shared<OpenDirectory>(descriptor);
        if (opened->Keep()) {
            job.opened = std::move(opened);
            job.anchor.reset();
        }
    }
    struct stat status;
    int result = job.opened   ? fstat(job.opened->Descriptor(), &status)
                 : job.anchor ? fstatat(job.anchor->Descriptor(), job.relative.c_str(), &status,
                                        AT_SYMLINK_NOFOLLOW)
                 : job.prefix.empty() ? stat(rootPath.c_str(), &status)
                                      : lstat(PathOf(rootPath, job.prefix).c_str(), &status);
    if (result != 0 || !S_ISDIR(status.st_mode)) return false;
    stamp.volume = static_cast<std::uint64_t>(status.st_dev);
    stamp.idHigh = 0;
    stamp.idLow = static_cast<std::uint64_t>(status.st_ino);
    const std::optional<std::int64_t> time =
        StampTime(Nanoseconds(status.st_mtim), Nanoseconds(status.st_ctim));
    if (!time) return false;
    stamp.changed = *time;
    return true;
}

}  // namespace ZYLGenerator
