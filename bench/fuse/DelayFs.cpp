// A read-only file system that serves a directory tree as it is, adding a fixed delay to every
// directory operation (open, read of entries, and the status of any entry), as a file share's
// round trips would. For the walkers' benchmark on a slow store (bench/slow-store.sh).
//   ZYLBenchDelayFs SOURCE MOUNTPOINT [DELAY_US] [fuse options...]
#define FUSE_USE_VERSION 31
#include <dirent.h>
#include <fcntl.h>
#include <fuse3/fuse.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Both globals are written in main before fuse_main starts serving, and the callbacks only read
// them, so they need no lock. The delay is in microseconds.
std::string g_source;
useconds_t g_delay = 1000;

// FUSE hands over paths that begin with a slash, so plain joining is enough: source /srv/tree and
// path /a/b give /srv/tree/a/b.
std::string Under(const char* path) {
    return g_source + path;
}

void Wait() {
    if (g_delay > 0) usleep(g_delay);
}

int GetAttributes(const char* path, struct stat* status, struct fuse_file_info*) {
    Wait();
    // lstat reports a symbolic link as itself, not as its target. FUSE expects failures as negated
    // errno values.
    return lstat(Under(path).c_str(), status) == 0 ? 0 : -errno;
}

int OpenDirectory(const char* path, struct fuse_file_info* info) {
    Wait();
    DIR* directory = opendir(Under(path).c_str());
    if (!directory) return -errno;
    // The open DIR travels in fh to ReadDirectory and on to ReleaseDirectory, which closes it.
    info->fh = reinterpret_cast<uintptr_t>(directory);
    return 0;
}

int ReadDirectory(const char*, void* buffer, fuse_fill_dir_t fill, off_t,
                  struct fuse_file_info* info, enum fuse_readdir_flags) {
    Wait();
    DIR* directory = reinterpret_cast<DIR*>(info->fh);
    // Every entry is filled with offset 0, so one call delivers the whole listing; rewinding lets
    // a repeated call on the same handle start at the first entry again.
    rewinddir(directory);
    while (struct dirent* entry = readdir(directory)) {
        struct stat status {};
        status.st_ino = entry->d_ino;
        // Only the file type is known here, so the permission bits stay zero.
        status.st_mode = static_cast<mode_t>(DTTOIF(entry->d_type));
        if (fill(buffer, entry->d_name, &status, 0, static_cast<fuse_fill_dir_flags>(0))) break;
    }
    return 0;
}

int ReleaseDirectory(const char*, struct fuse_file_info* info) {
    closedir(reinterpret_cast<DIR*>(info->fh));
    return 0;
}

int Open(const char* path, struct fuse_file_info* info) {
    if ((info->flags & O_ACCMODE) != O_RDONLY) return -EROFS;
    int descriptor = open(Under(path).c_str(), O_RDONLY);
    if (descriptor < 0) return -errno;
    info->fh = static_cast<uint64_t>(descriptor);
    return 0;
}

int Read(const char*, char* buffer, size_t size, off_t offset, struct fuse_file_info* info) {
    // pread leaves the descriptor's position alone, so concurrent reads of one open file do not
    // disturb each other.
    ssize_t count = pread(static_cast<int>(info->fh), buffer, size, offset);
    return count < 0 ? -errno : static_cast<int>(count);
}

int Release(const char*, struct fuse_file_info* info) {
    close(static_cast<int>(info->fh));
    return 0;
}

void* Start(struct fuse_conn_info*, struct fuse_config* config) {
    // Nothing cached by the kernel: every status and every listing is a round trip.
    config->entry_timeout = 0;
    config->attr_timeout = 0;
    config->negative_timeout = 0;
    // Passes on the inode numbers of the source instead of ones made up by FUSE.
    config->use_ino = 1;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: ZYLBenchDelayFs SOURCE MOUNTPOINT [DELAY_US] [fuse options]\n");
        return 2;
    }
    // The path must be absolute, because fuse_main changes to the root directory when it goes into
    // the background.
    char* real = realpath(argv[1], nullptr);
    if (!real) {
        std::perror(argv[1]);
        return 2;
    }
    g_source = real;
    std::free(real);
    int next = 3;
    // "SRC MNT 500 -f" sets 500 and forwards from index 4; "SRC MNT -f" keeps 1000 and forwards
    // from index 3.
    if (argc > 3 && argv[3][0] != '-') {
        g_delay = static_cast<useconds_t>(std::strtoul(argv[3], nullptr, 10));
        next = 4;
    }
    std::vector<char*> args{argv[0], argv[2], const_cast<char*>("-o"), const_cast<char*>("ro")};
    for (int i = next; i < argc; ++i) args.push_back(argv[i]);
    struct fuse_operations operations {};
    operations.init = Start;
    operations.getattr = GetAttributes;
    operations.opendir = OpenDirectory;
    operations.readdir = ReadDirectory;
    operations.releasedir = ReleaseDirectory;
    operations.open = Open;
    operations.read = Read;
    operations.release = Release;
    return fuse_main(static_cast<int>(args.size()), args.data(), &operations, nullptr);
}
