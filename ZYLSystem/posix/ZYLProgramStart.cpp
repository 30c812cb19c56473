#include "ZYLProgramStart.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#if defined(__linux__)
#include <sys/prctl.h>
#endif

namespace ZYLSystem {

const char kEndWithParentVariable[] = "ZYL_END_WITH_PARENT";

void OpenMissingStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free number, which is fd itself, since those below it are open by now.
        const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened > fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
}

void EndWithParent() {
    const char* value = std::getenv(kEndWithParentVariable);
    if (!value) return;
    const std::string text = value;
    unsetenv(kEndWithParentVariable);
#if defined(__linux__)
    char* end = nullptr;
    const long parent = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || parent <= 1) return;
    struct sigaction term {};
    sigaction(SIGTERM, nullptr, &term);
    const int signalNumber =
        !(term.sa_flags & SA_SIGINFO) && term.sa_handler == SIG_IGN ? SIGKILL : SIGTERM;
    if (prctl(PR_SET_PDEATHSIG, signalNumber) != 0) return;
    // A parent that ended before the request was made sent nothing: the process was handed to
    // another parent already.
    if (getppid() != static_cast<pid_t>(parent)) {
        kill(getpid(), signalNumber);
        _exit(128 + signalNumber);
    }
#endif
}

}  // namespace ZYLSystem
