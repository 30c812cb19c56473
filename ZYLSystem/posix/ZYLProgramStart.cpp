#include "ZYLProgramStart.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "ZYLCoverage.h"
#include "ZYLWholeNumber.h"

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

namespace {

#if defined(__linux__)
// What /proc tells of a process: whether it still runs (a zombie has ended) and its start time;
// nothing when /proc cannot be read for it.
struct ProcessState {
    bool running = false;
    unsigned long long startTime = 0;
};

std::optional<ProcessState> StateOf(const std::string& process) {
    std::FILE* file = std::fopen(("/proc/" + process + "/stat").c_str(), "re");
    if (!file) return std::nullopt;
    char buffer[1024];
    const std::size_t size = std::fread(buffer, 1, sizeof buffer - 1, file);
    std::fclose(file);
    const std::string text(buffer, size);
    // The name in parentheses may hold anything: the fields follow the last ")". The state is
    // the third field, the start time the twenty-second.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(text.substr(close + 1));
    std::string state;
    fields >> state;
    std::string skipped;
    for (int field = 4; field < 22 && fields >> skipped; ++field) {
    }
    ProcessState result;
    if (!(fields >> result.startTime)) return std::nullopt;
    result.running = state != "Z" && state != "X";
    return result;
}
#endif

}  // namespace

std::string EndWithStarter(long long processId) {
    unsigned long long startTime = 0;
#if defined(__linux__)
    if (const auto state = StateOf(std::to_string(processId))) startTime = state->startTime;
#endif
    return std::to_string(processId) + "/" + std::to_string(startTime);
}

void EndWithParent() {
    const char* value = std::getenv(kEndWithParentVariable);
    if (!value) return;
    const std::string text = value;
    unsetenv(kEndWithParentVariable);
#if defined(__linux__)
    // Any text but EndWithStarter's is no starter's request.
    const std::size_t slash = text.find('/');
    if (slash == std::string::npos) return;
    const std::string_view fields = text;
    const std::optional<std::uint64_t> parent =
        ParseWholeNumber(fields.substr(0, slash), 2, INT_MAX);
    const std::optional<std::uint64_t> startTime =
        ParseWholeNumber(fields.substr(slash + 1), 0, UINT64_MAX);
    if (!parent || !startTime) return;
    const std::string starter = std::to_string(*parent);
    struct sigaction term {};
    sigaction(SIGTERM, nullptr, &term);
    const int signalNumber =
        !(term.sa_flags & SA_SIGINFO) && term.sa_handler == SIG_IGN ? SIGKILL : SIGTERM;
    const auto end = [signalNumber] {
        WriteCoverageBeforeOwnEnd();
        kill(getpid(), signalNumber);
        _exit(128 + signalNumber);
    };
    if (getppid() == static_cast<pid_t>(*parent)) {
        if (prctl(PR_SET_PDEATHSIG, signalNumber) != 0) return;
        // A parent that ended before the request was made sent nothing: the process was handed to
        // another parent already.
        if (getppid() != static_cast<pid_t>(*parent)) end();
        return;
    }
    // Another parent: a wrapper of a starter that still runs, or the heir of a starter that has
    // ended (the system hands its children to one of its ancestors, which started no later than
    // it). Only a starter known to have ended, and only under such an heir, ends the program; a
    // value that names some other process (set by hand) does not.
    if (*startTime == 0) return;
    const std::optional<ProcessState> heir = StateOf(std::to_string(getppid()));
    if (!heir || heir->startTime > *startTime) return;
    const std::optional<ProcessState> state = StateOf(starter);
    if (!state || !state->running || state->startTime != *startTime) end();
#endif
}

}  // namespace ZYLSystem
