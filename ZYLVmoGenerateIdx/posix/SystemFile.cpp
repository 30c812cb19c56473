#if !defined(_WIN32)

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

#include "AtomicFile.h"

namespace ZYLGenerator {

namespace {

// The temporary file that a terminating signal must not leave behind.
std::atomic<const char*> g_temporaryPath{nullptr};

extern "C" void RemoveTemporaryAndDie(int signalNumber) {
    if (const char* path = g_temporaryPath.load()) unlink(path);
    raise(signalNumber);  // the default action, restored by SA_RESETHAND, ends the process
}

void RemoveTemporaryOnSignals() {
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

std::string DirectoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    return path.substr(0, slash + 1);
}

// Whether the file name of path, with extra more bytes, still fits in a directory entry of the
// usual size; a file system with smaller entries answers ENAMETOOLONG, which is handled too.
bool NameFits(const std::string& path, size_t extra) {
    size_t slash = path.rfind('/');
    size_t name = slash == std::string::npos ? path.size() : path.size() - slash - 1;
    return name + extra <= 255;
}

}  // namespace

void AtomicFile::Discard() {
    if (m_open) close(m_descriptor);
    m_open = false;
    if (!m_temporaryPath.empty()) unlink(m_temporaryPath.c_str());
    g_temporaryPath.store(nullptr);
    m_temporaryPath.clear();
}

bool AtomicFile::Create(const std::string& path, Failure& failure) {
    m_path = path;
    if (const char* limit = std::getenv("ZYL_GENERATOR_FAIL_AFTER_BYTES")) {
        m_limited = true;
        m_room = std::strtoull(limit, nullptr, 10);
    }
    RemoveTemporaryOnSignals();
    const std::string suffix = ".tmp" + std::to_string(getpid()) + "-";
    bool shortName = !NameFits(path, suffix.size() + 3);
    for (unsigned attempt = 0; attempt < 1000; ++attempt) {
        // Beside the target, so that the rename stays within one file system; a short name
        // when the target's name leaves no room for the suffix.
        std::string candidate =
            shortName ? DirectoryOf(path) + "ZYLNxoIdx" + suffix + std::to_string(attempt)
                      : path + suffix + std::to_string(attempt);
        // A stop that lands between the creation and the bookkeeping waits until the handler can
        // find the file.
        sigset_t stops;
        sigset_t previous;
        sigemptyset(&stops);
        for (int signalNumber : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) sigaddset(&stops, signalNumber);
        pthread_sigmask(SIG_BLOCK, &stops, &previous);
        int descriptor = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        int error = errno;
        if (descriptor >= 0) {
            m_descriptor = descriptor;
            m_open = true;
            m_temporaryPath = candidate;
            g_temporaryPath.store(m_temporaryPath.c_str());
        }
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        if (descriptor >= 0) return true;
        if (error == ENAMETOOLONG && !shortName) {
            shortName = true;
        } else if (error != EEXIST) {
            return Fail(failure, path, error);
        }
    }
    return Fail(failure, path, EEXIST);
}

bool AtomicFile::Write(const char* data, size_t size, Failure& failure) {
    size_t allowed = size;
    if (m_limited) allowed = static_cast<size_t>(std::min<std::uint64_t>(size, m_room));
    size_t written = 0;
    while (written < allowed) {
        ssize_t count = write(m_descriptor, data + written, allowed - written);
        if (count < 0) {
            if (errno == EINTR) continue;
            return Fail(failure, m_path, errno);
        }
        written += static_cast<size_t>(count);
    }
    if (m_limited) {
        m_room -= allowed;
        if (allowed < size) return Fail(failure, m_path, ENOSPC);
    }
    return true;
}

bool AtomicFile::Commit(Failure& failure) {
    m_open = false;
    // Some file systems report a failed write only when the file is closed.
    if (close(m_descriptor) != 0) return Fail(failure, m_path, errno);
    if (rename(m_temporaryPath.c_str(), m_path.c_str()) != 0) return Fail(failure, m_path, errno);
    g_temporaryPath.store(nullptr);
    m_temporaryPath.clear();
    return true;
}

}  // namespace ZYLGenerator

#endif
