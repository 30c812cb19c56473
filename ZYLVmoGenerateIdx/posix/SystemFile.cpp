/*
 * File operations on POSIX that report failure as an errno value, with 0 for success, and the
 * cleanup of one temporary file when a signal ends the process. CreateTemporary records the new
 * file's path in a global that the signal handler reads, and ForgetTemporary clears it.
 * RemoveTemporaryOnStops has to run first for the handler to be in place.
 */
#include "SystemFile.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>

namespace ZYLGenerator {

namespace SystemFile {

const int kDiskFull = ENOSPC;
const int kFileExists = EEXIST;

namespace {

// The temporary file that a terminating signal must not leave behind.
std::atomic<const char*> g_temporaryPath{nullptr};

// Calls only unlink and raise, which are allowed in a signal handler. The raised signal is blocked
// while the handler runs, so it takes effect on return.
extern "C" void RemoveTemporaryAndDie(int signalNumber) {
    if (const char* path = g_temporaryPath.load()) unlink(path);
    raise(signalNumber);  // the default action, restored by SA_RESETHAND, ends the process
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

Created CreateTemporary(const std::string& path, FileHandle& file, std::string& temporaryPath,
                        int& error) {
    // A stop that lands between the creation and the bookkeeping waits until the handler can
    // find the file.
    sigset_t stops;
    sigset_t previous;
    sigemptyset(&stops);
    for (int signalNumber : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) sigaddset(&stops, signalNumber);
    pthread_sigmask(SIG_BLOCK, &stops, &previous);
    // O_EXCL refuses a name that is already taken, so the handler is only given a file that this
    // call created.
    int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Means something only when the open failed; a success leaves an older errno here.
    error = errno;
    if (descriptor >= 0) {
        file = descriptor;
        temporaryPath = path;
        // Points into the caller's string, which must neither change nor go away until
        // ForgetTemporary is called.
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

// rename swaps the target in one step, so a reader finds either the old file or the new one; both
// must be on the same file system.
int Replace(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

void Remove(const std::string& path) {
    unlink(path.c_str());
}

int ReadRegularFile(const std::string& path, size_t limit, std::string& content) {
    // Non-blocking, so that a FIFO in its place does not hold the run.
    int descriptor = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return errno;
    struct stat status;
    // Checked on the open descriptor, so the answer concerns the very file that is read.
    // O_NOFOLLOW has already made a symbolic link fail in open.
    int error = fstat(descriptor, &status) != 0                           ? errno
                : !S_ISREG(status.st_mode)                                ? EINVAL
                : static_cast<unsigned long long>(status.st_size) > limit ? EFBIG
                                                                          : 0;
    if (error == 0) {
        // From here on the old content is gone, even if a read fails later.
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

int MakeDirectory(const std::string& path) {
    if (mkdir(path.c_str(), 0777) == 0 || errno == EEXIST) return 0;
    return errno;
}

}  // namespace SystemFile

}  // namespace ZYLGenerator
