// The POSIX process start under system-call faults, made through the backend's table of system
// calls: interrupted waits, a failed posix_spawn, a failed waitpid, and the descriptor closing
// without its close-from action, by the descriptor list and without it.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "RecordingProgramTest.h"
#include "ZYLSystemCalls.h"
#include "ZYLTestSupport.h"
#include "platform/ZYLFoundation.h"

namespace {

namespace fs = std::filesystem;
using ZYLPlatformTest::Start;
using ZYLPlatformTest::Started;
using ZYLSystem::SystemCalls;
using ZYLTest::ScopedEnv;

// The table of a test, put back when the test ends.
class ScopedSystemCalls {
  public:
    explicit ScopedSystemCalls(const SystemCalls& calls)
        : m_previous(ZYLSystem::ReplaceSystemCalls(calls)) {}
    ~ScopedSystemCalls() { ZYLSystem::ReplaceSystemCalls(m_previous); }
    ScopedSystemCalls(const ScopedSystemCalls&) = delete;
    ScopedSystemCalls& operator=(const ScopedSystemCalls&) = delete;

  private:
    SystemCalls m_previous;
};

int g_waitidCalls = 0;
int g_waitpidCalls = 0;

int InterruptedOnceWaitid(idtype_t type, id_t id, siginfo_t* info, int options) {
    if (g_waitidCalls++ == 0) {
        errno = EINTR;
        return -1;
    }
    return ::waitid(type, id, info, options);
}

pid_t InterruptedOnceWaitpid(pid_t pid, int* status, int options) {
    if (g_waitpidCalls++ == 0) {
        errno = EINTR;
        return -1;
    }
    return ::waitpid(pid, status, options);
}

int FailingSpawn(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                 char* const[], char* const[]) {
    return EAGAIN;
}

// Reaps the program, then reports that it could not: the status is lost, the process is not left.
pid_t FailingWaitpid(pid_t pid, int* status, int options) {
    ::waitpid(pid, status, options);
    errno = ECHILD;
    return -1;
}

// A stop that arrives after the start blocked the stop signals and before the program is known:
// sent to this process from within the spawn. With g_stopTakenElsewhere the spawn returns only
// once another thread has taken the signal, while no program can be signalled yet.
bool g_stopTakenElsewhere = false;
int StoppedSpawn(pid_t* pid, const char* path, const posix_spawn_file_actions_t* actions,
                 const posix_spawnattr_t* attributes, char* const argv[], char* const envp[]) {
    kill(getpid(), SIGTERM);
    for (int i = 0; g_stopTakenElsewhere && i < 5000; ++i) {
        sigset_t pending;
        sigpending(&pending);
        if (!sigismember(&pending, SIGTERM)) break;
        usleep(1000);
    }
    if (g_stopTakenElsewhere) usleep(20000);  // the handler's own time
    return ::posix_spawn(pid, path, actions, attributes, argv, envp);
}

std::atomic<int> g_terms{0};
extern "C" void CountTerms(int) {
    g_terms.fetch_add(1);
}

DIR* NoDescriptorList() {
    errno = ENOENT;
    return nullptr;
}

class SystemCallFaults : public ZYLPlatformTest::RecordingProgramTest {
  protected:
    ScopedEnv m_failingExit{"ZYL_RECORD_EXIT", std::string("3")};

    void SetUp() override {
        g_waitidCalls = 0;
        g_waitpidCalls = 0;
    }
};

TEST_F(SystemCallFaults, InterruptedWaitsAreRetried) {
    SystemCalls calls = ZYLSystem::RealSystemCalls();
    calls.waitid = InterruptedOnceWaitid;
    calls.waitpid = InterruptedOnceWaitpid;
    ScopedSystemCalls replaced(calls);
    const Started started = Start(m_generator, {m_generator.c_str()});
    EXPECT_EQ(started.answer, 0);
    EXPECT_EQ(started.exitStatus, 3);
    EXPECT_EQ(started.signal, 0);
    // Each wait once interrupted, once answered.
    EXPECT_EQ(g_waitidCalls, 2);
    EXPECT_EQ(g_waitpidCalls, 2);
}

TEST_F(SystemCallFaults, AFailedSpawnIsAStartFailureThatLeavesTheSignalsAsTheyWere) {
    struct sigaction before {};
    sigaction(SIGTERM, nullptr, &before);
    sigset_t maskBefore;
    pthread_sigmask(SIG_SETMASK, nullptr, &maskBefore);

    SystemCalls calls = ZYLSystem::RealSystemCalls();
    calls.spawn = FailingSpawn;
    ScopedSystemCalls replaced(calls);
    for (int wait : {1, 0}) {
        SCOPED_TRACE(wait);
        const char* argv[] = {m_generator.c_str(), nullptr};
        int status = -99;
        errno = 0;
        EXPECT_EQ(ZYLStartProcess(m_generator.c_str(), argv, wait, &status, nullptr), -1);
        EXPECT_EQ(errno, EAGAIN);
    }
    EXPECT_FALSE(fs::exists(m_record));

    struct sigaction after {};
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
    sigset_t maskAfter;
    pthread_sigmask(SIG_SETMASK, nullptr, &maskAfter);
    EXPECT_EQ(sigismember(&maskAfter, SIGTERM), sigismember(&maskBefore, SIGTERM));
}

TEST_F(SystemCallFaults, AFailedWaitpidHandsBackNoExitStatus) {
    SystemCalls calls = ZYLSystem::RealSystemCalls();
    calls.waitpid = FailingWaitpid;
    ScopedSystemCalls replaced(calls);
    const Started started = Start(m_generator, {m_generator.c_str()});
    // Started it was; what it ended with is unknown, and never taken for success.
    EXPECT_EQ(started.answer, 0);
    EXPECT_EQ(started.exitStatus, -1);
    EXPECT_EQ(started.signal, 0);
    EXPECT_TRUE(fs::exists(m_record));
}

// The stop reaches the program at once, whether a thread with the stop signals unblocked took it
// before the program was known, or it waited, blocked, in the starting thread; and the caller's
// handler runs once the program is reaped.
TEST_F(SystemCallFaults, AStopBeforeTheProgramIsKnownStillReachesIt) {
    const fs::path hold = m_dir.Path() / "hold";
    ScopedEnv holding("ZYL_RECORD_HOLD", hold.string());
    struct sigaction count {};
    count.sa_handler = CountTerms;
    sigemptyset(&count.sa_mask);
    struct sigaction previous {};
    ASSERT_EQ(sigaction(SIGTERM, &count, &previous), 0);
    SystemCalls calls = ZYLSystem::RealSystemCalls();
    calls.spawn = StoppedSpawn;
    ScopedSystemCalls replaced(calls);
    for (const bool elsewhere : {true, false}) {
        SCOPED_TRACE(elsewhere ? "taken by another thread" : "pending in the starting thread");
        g_stopTakenElsewhere = elsewhere;
        g_terms = 0;
        fs::remove(hold);
        std::atomic<bool> returned{false};
        std::atomic<bool> ready{false};
        // The other thread; in the second row it blocks the stop signals too. It lets a program
        // that the stop did not reach go in the end, so that the test fails rather than hangs.
        std::thread other([&] {
            if (!elsewhere) {
                sigset_t stops;
                sigemptyset(&stops);
                sigaddset(&stops, SIGTERM);
                pthread_sigmask(SIG_BLOCK, &stops, nullptr);
            }
            ready = true;
            for (int i = 0; i < 6000 && !returned; ++i) usleep(10000);
            ZYLTest::WriteFile(hold, "");
        });
        while (!ready) usleep(1000);
        const Started started = Start(m_generator, {m_generator.c_str()});
        returned = true;
        other.join();
        EXPECT_EQ(started.answer, 0);
        EXPECT_EQ(started.signal, SIGTERM);
        EXPECT_EQ(g_terms.load(), 1);
    }
    sigaction(SIGTERM, &previous, nullptr);
}

// Without the close-from action the open descriptors are closed from the descriptor list, and
// without that list by asking each number up to the limit.
TEST_F(SystemCallFaults, DescriptorsAreClosedWithoutTheCloseFromAction) {
    struct Case {
        const char* name;
        DIR* (*openDescriptorList)();
    };
    const Case cases[] = {{"the descriptor list", ZYLSystem::RealSystemCalls().openDescriptorList},
                          {"no descriptor list", NoDescriptorList}};
    const int file = open(m_generator.c_str(), O_RDONLY);  // no O_CLOEXEC
    ASSERT_GE(file, 3);
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    const std::string lister = ZYL_DESCRIPTOR_LISTER;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SystemCalls calls = ZYLSystem::RealSystemCalls();
        calls.addCloseFrom = nullptr;
        calls.openDescriptorList = c.openDescriptorList;
        ScopedSystemCalls replaced(calls);
        const std::string listing = m_dir.Str() + "/fds";
        fs::remove(listing);
        const Started started = Start(lister, {lister.c_str(), listing.c_str()});
        ASSERT_EQ(started.answer, 0);
        ASSERT_EQ(started.exitStatus, 0);
        std::istringstream lines(ZYLTest::ReadFile(listing));
        std::vector<int> inherited;
        for (int fd = -1; lines >> fd;) inherited.push_back(fd);
        EXPECT_FALSE(inherited.empty());
        for (int fd : inherited) EXPECT_LE(fd, 2) << "descriptor " << fd << " was inherited";
    }
    close(file);
    close(channel[0]);
    close(channel[1]);
}

}  // namespace
