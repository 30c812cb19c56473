/*
 * Forks a child that enters its own mount namespace, mounts a tmpfs of limited size and runs the
 * body on it, while the parent collects the answer through a pipe. The first byte tells the two
 * results apart: "M" stands before the body's text, "-" before the reason why a mount step failed.
 * The parent reads to the end of the pipe, then waits for the child and builds the outcome.
 */
#include "ZYLSmallFileSystem.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace ZYLTest {

ContainedOutcome RunOnSmallFileSystem(const std::filesystem::path& directory, std::size_t bytes,
                                      const std::function<std::string()>& body) {
    int channel[2];
    if (pipe(channel) != 0) return {};
    // Text still in the stdio buffers would be copied into the child and could come out twice.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) return {};
    if (child == 0) {
        close(channel[0]);
        const std::string options = "size=" + std::to_string(bytes);
        std::string cause;
        if (unshare(CLONE_NEWNS) != 0) {
            cause = "cannot make a mount namespace (unshare(CLONE_NEWNS)): " +
                    std::string(std::strerror(errno)) + ": needs root";
        } else if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            // In a chroot "/" is no mount point of its own, and the call answers EINVAL.
            cause = "cannot make the mounts private (mount --make-rprivate /): " +
                    std::string(std::strerror(errno)) +
                    ": needs a mount namespace whose / is a mount point, not a chroot";
        } else if (mount("zyl-small", directory.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                         options.c_str()) != 0) {
            cause = "cannot mount a tmpfs (mount -t tmpfs): " + std::string(std::strerror(errno));
        }
        // The cause is empty only when all three calls succeeded, so body never runs on the
        // ordinary file system.
        const std::string report = cause.empty() ? "M" + body() : "-" + cause;
        ssize_t written = 0;
        while (written < static_cast<ssize_t>(report.size())) {
            const ssize_t n = write(channel[1], report.data() + written, report.size() - written);
            if (n <= 0) _exit(91);
            written += n;
        }
        // Leaves without the exit handlers and static destructors, which belong to the parent's
        // test program.
        _exit(0);
    }
    // While the parent held this end open, its read below would never meet the end of the pipe.
    close(channel[1]);
    std::string report;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(channel[0], buffer, sizeof buffer)) > 0) report.append(buffer, n);
    close(channel[0]);
    int status = 0;
    // Waiting comes after the reading: a child with a report larger than the pipe holds would
    // block in write and never end.
    waitpid(child, &status, 0);
    ContainedOutcome outcome;
    outcome.mounted = !report.empty() && report[0] == 'M';
    if (outcome.mounted) {
        outcome.report = report.substr(1);
    } else {
        outcome.cause = report.empty() ? "the child that mounts gave no answer, status " +
                                             std::to_string(status)
                                       : report.substr(1);
    }
    return outcome;
}

}  // namespace ZYLTest
