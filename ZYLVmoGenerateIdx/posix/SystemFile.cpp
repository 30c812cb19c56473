#include "SystemFile.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace ZYLGenerator {

namespace SystemFile {

const int kDiskFull = ENOSPC;
const int kFileExists = EEXIST;
const int kNotTrusted = EPERM;

namespace {

// The descriptor for the system's calls on a path (SystemFile.h): the open directory it lies in,
// or the current directory, from which a path as given is taken.
int Base(DirectoryHandle directory) {
    return directory == kNoDirectory ? AT_FDCWD : directory;
}

// What of path the system is given: within an open directory only its last part.
const char* Within(DirectoryHandle directory, const char* path) {
    const char* slash = directory == kNoDirectory ? nullptr : std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// The temporary file that a terminating signal must not leave behind, and its directory.
std::atomic<const char*> g_temporaryPath{nullptr};
std::atomic<DirectoryHandle> g_temporaryDirectory{kNoDirectory};

extern "C" void RemoveTemporaryAndDie(int signalNumber) {
    if (const char* path = g_temporaryPath.load()) {
        const DirectoryHandle directory = g_temporaryDirectory.load();
        unlinkat(Base(directory), Within(directory, path), 0);
    }
    raise(signalNumber);  // the default action, restored by SA_RESETHAND, ends the process
}

// 0 when what was opened belongs to the user running this program and only they may write to it;
// otherwise kNotTrusted, with distrust naming path and why.
int Trust(int descriptor, const std::string& path, Failure& distrust) {
    struct stat status {};
    if (fstat(descriptor, &status) != 0) return errno;
    const char* cause = status.st_uid != geteuid()               ? "it belongs to another user"
                        : (status.st_mode & (S_IWGRP | S_IWOTH)) ? "group or others can write to it"
                                                                 : nullptr;
    if (!cause) return 0;
    distrust.path = path;
    distrust.cause = cause;
    return kNotTrusted;
}

// Opens the directory path into folder and checks it (Trust); with create, makes it first unless
// it is there. Its last part is not followed when it is a link, which someone else may have put in
// a directory that others can write to, pointing at a directory of ours that we did not choose.
int OpenTrusted(const std::string& path, bool create, int& folder, Failure& distrust) {
    folder = -1;
    // Without the separators and the "." parts at its end, which would have the system follow a
    // link there: "cache/." is the directory cache, and cache is what must not be a link.
    std::string opened = path.empty() ? "." : path;
    for (;;) {
        while (opened.size() > 1 && opened.back() == '/') opened.pop_back();
        if (opened.size() < 3 || opened.compare(opened.size() - 2, 2, "/.") != 0) break;
        opened.resize(opened.size() - 2);
    }
    const bool made = create && mkdir(opened.c_str(), 0700) == 0;
    if (create && !made && errno != EEXIST) return errno;
    folder = open(opened.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (folder < 0) {
        const int error = errno;
        struct stat status {};
        // ELOOP, or on Linux ENOTDIR when asked for a directory; the link itself tells which.
        if ((error != ELOOP && error != ENOTDIR) || lstat(opened.c_str(), &status) != 0 ||
            !S_ISLNK(status.st_mode)) {
            return error;
        }
        distrust.path = path;
        distrust.cause = "it is a symbolic link";
        return kNotTrusted;
    }
    const int error = made && fchmod(folder, 0700) != 0 ? errno : Trust(folder, path, distrust);
    if (error != 0) {
        close(folder);
        folder = -1;
    }
    return error;
}

}  // namespace

void RemoveTemporaryOnStops() {
    struct sigaction action {};
    action.sa_handler = RemoveTemporaryAndDie;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGXFSZ}) {
        struct sigaction previous {};
        // A signal that whoever started us ignores (nohup, a background job) stays ignored.
        if (sigaction(signalNumber, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) {
            continue;
        }
        sigaction(signalNumber, &action, nullptr);
    }
}

std::string ProcessTag() {
    return std::to_string(getpid());
}

std::string DirectoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    return path.substr(0, slash + 1);
}

// Measures the last component in bytes: "dir/index.txt" has 13 - 3 - 1 = 9, so up to 246 extra
// bytes fit.
bool NameFits(const std::string& path, size_t extra) {
    size_t slash = path.rfind('/');
    size_t name = slash == std::string::npos ? path.size() : path.size() - slash - 1;
    return name + extra <= 255;
}

Created CreateTemporary(DirectoryHandle directory, const std::string& path, bool ownerOnly,
                        FileHandle& file, std::string& temporaryPath, int& error) {
    // A stop that lands between the creation and the bookkeeping waits until the handler can
    // find the file.
    sigset_t stops;
    sigset_t previous;
    sigemptyset(&stops);
    for (int signalNumber : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) sigaddset(&stops, signalNumber);
    pthread_sigmask(SIG_BLOCK, &stops, &previous);
    const char* name = Within(directory, path.c_str());
    int descriptor =
        openat(Base(directory), name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
               ownerOnly ? 0600 : 0666);
    error = errno;
    if (descriptor >= 0 && ownerOnly && fchmod(descriptor, 0600) != 0) {
        error = errno;
        close(descriptor);
        unlinkat(Base(directory), name, 0);
        descriptor = -1;
    }
    if (descriptor >= 0) {
        file = descriptor;
        temporaryPath = path;
        g_temporaryDirectory.store(directory);
        g_temporaryPath.store(temporaryPath.c_str());
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (descriptor >= 0) return Created::created;
    return error == EEXIST         ? Created::exists
           : error == ENAMETOOLONG ? Created::nameTooLong
                                   : Created::failed;
}

// To be called before the path string goes away, and once the file is to stay; after that a signal
// removes nothing.
void ForgetTemporary() {
    g_temporaryPath.store(nullptr);
}

// write may take only part of the data, so the loop goes on from where it stopped; an interrupted
// call is repeated.
int WriteAll(FileHandle file, const char* data, size_t size) {
    size_t written = 0;
    while (written < size) {
        ssize_t count = write(file, data + written, size - written);
        if (count < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        written += static_cast<size_t>(count);
    }
    return 0;
}

int Close(FileHandle file) {
    return close(file) == 0 ? 0 : errno;
}

int Replace(DirectoryHandle directory, const std::string& from, const std::string& to) {
    return renameat(Base(directory), Within(directory, from.c_str()), Base(directory),
                    Within(directory, to.c_str())) == 0
               ? 0
               : errno;
}

void Remove(DirectoryHandle directory, const std::string& path) {
    unlinkat(Base(directory), Within(directory, path.c_str()), 0);
}

int ReadPrivateFile(const std::string& directory, const std::string& name, size_t limit,
                    std::string& content, Failure& distrust) {
    // The file is opened from the directory that was checked, whatever happens to its path.
    int folder = -1;
    int error = OpenTrusted(directory, false, folder, distrust);
    if (folder < 0) return error;
    // Non-blocking, so that a FIFO in its place does not hold the run.
    const int descriptor =
        openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    error = descriptor < 0 ? errno : 0;
    close(folder);
    if (descriptor < 0) return error;
    struct stat status;
    error = fstat(descriptor, &status) != 0 ? errno
            : !S_ISREG(status.st_mode)      ? EINVAL
            : static_cast<unsigned long long>(status.st_size) > limit
                ? EFBIG
                : Trust(descriptor, directory + name, distrust);
    if (error == 0) {
        content.resize(static_cast<size_t>(status.st_size));
        size_t done = 0;
        while (done < content.size()) {
            ssize_t count = read(descriptor, &content[done], content.size() - done);
            if (count < 0 && errno == EINTR) continue;
            if (count <= 0) {
                error = count < 0 ? errno : EIO;  // shorter than it said: changed meanwhile
                break;
            }
            done += static_cast<size_t>(count);
        }
    }
    close(descriptor);
    return error;
}

int OpenPrivateDirectory(const std::string& path, DirectoryHandle& directory, Failure& distrust) {
    return OpenTrusted(path, true, directory, distrust);
}

void CloseDirectory(DirectoryHandle directory) {
    if (directory != kNoDirectory) close(directory);
}

}  // namespace SystemFile

}  // namespace ZYLGenerator
