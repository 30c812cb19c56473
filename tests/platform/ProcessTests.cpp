// Starting programs: the arguments the program receives, its exit status and signal, the ".exe"
// fallback, start failures, and what the program inherits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordingProgramTest.h"
#include "ZYLTestSupport.h"
#include "platform/ZYLFoundation.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <sstream>
#include <thread>
#endif

namespace {

namespace fs = std::filesystem;
using Arguments = std::vector<std::string>;
using ZYLTest::ScopedEnv;

using ZYLPlatformTest::Start;
using ZYLPlatformTest::Started;
using ProcessTest = ZYLPlatformTest::RecordingProgramTest;

TEST_F(ProcessTest, TheProgramReceivesTheJoinedLineSplitByTheRuntimeRules) {
    const Started started = Start(m_generator, {m_generator.c_str(), "\"/tmp/out dir\\idx\"",
                                                "/a\\b /c", "x\\\"y", "\"$(touch pwned);z\""});
    ASSERT_EQ(started.answer, 0);
    EXPECT_EQ(started.exitStatus, 0);
    EXPECT_EQ(started.signal, 0);
    // Arguments keep their backslashes: only paths of the platform's own calls are converted.
    EXPECT_EQ(Recorded(), (Arguments{m_generator, "/tmp/out dir\\idx", "/a\\b", "/c", "x\"y",
                                     "$(touch pwned);z"}));
    EXPECT_FALSE(fs::exists(m_dir.Path() / "pwned"));
    EXPECT_FALSE(fs::exists("pwned"));
}

// The generator as the library hands it out: under an install root, without ".exe", with
// backslashes. Its path and the quoted output path reach the program whole.
TEST_F(ProcessTest, AnInstalledProgramReceivesItsPathAndArgumentsWhole) {
    const std::string plain = ZYLTest::Utf8(m_dir.Path() / "root");
    const std::string nonAscii = ZYLTest::Utf8(m_dir.Path() / "Programme-\xc3\xbc-\xe7\x9b\xae");
    for (const std::string& root : {plain, nonAscii}) {
        SCOPED_TRACE(root);
        fs::remove(m_record);
        ZYLTest::MakeInstallRoot(ZYLTest::FromUtf8(root), ZYLTest::RecordingGenerator());
        const std::string program = root + "\\code\\bin\\ZYLVmoGenerateIdx";
        const std::string output = root + "\\Ausgabe-\xce\xa9\\idx";
        const std::string quoted = "\"" + output + "\"";
        const Started started =
            Start(program, {program.c_str(), quoted.c_str(), "C:\\a \"C:\\b c\" C:\\\xe7\x9b\xae"});
        EXPECT_EQ(started.answer, 0);
        EXPECT_EQ(started.exitStatus, 0);
        EXPECT_EQ(started.signal, 0);
        EXPECT_EQ(Recorded(), (Arguments{program, output, "C:\\a", "C:\\b c", "C:\\\xe7\x9b\xae"}));
    }
}

// Waits for a program started without waiting, by the process id handed back.
bool WaitForProcessId(int pid) {
#if defined(_WIN32)
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (!process) return false;
    const bool ended = WaitForSingleObject(process, 60000) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
#else
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status);
#endif
}

TEST_F(ProcessTest, WithoutWaitingTheProcessIdIsHandedBack) {
    const char* argv[] = {m_generator.c_str(), "\"x y\"", nullptr};
    int pid = 0;
    int signal = -1;
    ASSERT_EQ(ZYLStartProcess(m_generator.c_str(), argv, 0, &pid, &signal), 0);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(signal, 0);
    EXPECT_TRUE(WaitForProcessId(pid));
    EXPECT_EQ(Recorded(), (Arguments{m_generator, "x y"}));
}

// Exit statuses past 255 differ: Windows hands over all 32 bits, POSIX only the low 8.
TEST_F(ProcessTest, ExitStatusIsHandedBack) {
    struct Row {
        int exit;
        int windows;
        int posix;
    };
    const Row rows[] = {{0, 0, 0}, {3, 3, 3}, {255, 255, 255}, {1000, 1000, 1000 & 0xFF}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.exit);
        ScopedEnv exitStatus("ZYL_RECORD_EXIT", std::to_string(row.exit));
        const Started started = Start(m_generator, {m_generator.c_str()});
        EXPECT_EQ(started.answer, 0);
#if defined(_WIN32)
        EXPECT_EQ(started.exitStatus, row.windows);
#else
        EXPECT_EQ(started.exitStatus, row.posix);
#endif
        EXPECT_EQ(started.signal, 0);
    }
}

TEST_F(ProcessTest, TheProgramSeesTheCurrentEnvironment) {
    ScopedEnv exitStatus("ZYL_RECORD_EXIT", std::string("42"));  // set after this process began
    EXPECT_EQ(Start(m_generator, {"g"}).exitStatus, 42);
}

// Each failure is -1 with the same errno on every system.
TEST_F(ProcessTest, AProgramThatCannotBeStartedIsAFailure) {
    fs::create_directories(m_dir.Path() / "dir");
    fs::create_directories(m_dir.Path() / "dir.d");
    ZYLTest::WriteFile(m_dir.Path() / "text.exe", "not a program\n");
    fs::permissions(m_dir.Path() / "text.exe", fs::perms::owner_all);
    const std::string base = m_dir.Str() + "\\";
    struct Case {
        std::string program;
        int error;
    };
    const Case cases[] = {
        {base + "missing", ENOENT},
        {base + "text", ENOEXEC},  // text.exe, which is no program
        {base + "text.exe", ENOEXEC},
        {base + "dir", ENOENT},    // a directory without a program beside it
        {m_dir.Str(), ENOENT},     // a directory by its own name, which gets ".exe"
        {base + "dir.d", EACCES},  // a directory that is taken as it is
        {"", EINVAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        const Started started = Start(c.program, {"x", "arg"});
        EXPECT_EQ(started.answer, -1);
        EXPECT_EQ(started.error, c.error);
    }
    EXPECT_FALSE(fs::exists(m_record));
    errno = 0;
    EXPECT_EQ(ZYLStartProcess(nullptr, nullptr, 1, nullptr, nullptr), -1);
    EXPECT_EQ(errno, EINVAL);
}

// Only iWait 1 waits: any other value starts the program and hands back its process id at once.
TEST_F(ProcessTest, AnyOtherWaitValueDoesNotWait) {
    ScopedEnv exitStatus("ZYL_RECORD_EXIT", std::string("7"));
    for (const int wait : {0, 2, -1}) {
        SCOPED_TRACE(wait);
        fs::remove(m_record);
        const char* argv[] = {m_generator.c_str(), "w", nullptr};
        int pid = 0;
        int signal = -1;
        ASSERT_EQ(ZYLStartProcess(m_generator.c_str(), argv, wait, &pid, &signal), 0);
        EXPECT_NE(pid, 7);
        EXPECT_GT(pid, 0);
        EXPECT_EQ(signal, 0);
        EXPECT_TRUE(WaitForProcessId(pid));
        EXPECT_EQ(Recorded(), (Arguments{m_generator, "w"}));
    }
}

#if !defined(_WIN32)
// A name without extension gets ".exe" and nothing else is tried; a name with one is taken as it
// is.
TEST_F(ProcessTest, ANameWithoutExtensionStartsItsExeAndNothingElse) {
    const fs::path sub = m_dir.Path() / "sub.d";
    fs::create_directories(sub);
    fs::copy_file(m_generator, sub / "gen.exe");
    fs::copy_file(m_generator, sub / "gen.run");
    const fs::path marker = m_dir.Path() / "marker";
    // An executable script by the extensionless name, which must never run.
    ZYLTest::WriteFile(sub / "gen", "#!/bin/sh\ntouch '" + marker.string() + "'\n");
    fs::permissions(sub / "gen", fs::perms::owner_all);

    const std::string base = m_dir.Str() + "\\sub.d\\";  // a dot in a directory is no extension
    struct Case {
        std::string program;
        bool starts;
    };
    const Case cases[] = {{base + "gen", true},
                          {base + "gen.run", true},
                          {base + "gen.exe", true},
                          {base + "other", false},
                          {base + "gen.sh", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        fs::remove(m_record);
        EXPECT_EQ(Start(c.program, {"gen", "a"}).answer == 0, c.starts);
        EXPECT_EQ(Recorded(), c.starts ? (Arguments{"gen", "a"}) : Arguments{});
        EXPECT_FALSE(fs::exists(marker));
    }
}

TEST_F(ProcessTest, NonExecutableFilesAreStartFailures) {
    // With an extension each, or ".exe" would be tried in their place.
    const fs::path plain = m_dir.Path() / "plain.run";
    fs::copy_file(m_generator, plain);
    fs::permissions(plain, fs::perms::owner_read | fs::perms::owner_write);  // no execute bit
    const fs::path garbage = m_dir.Path() / "garbage.run";
    ZYLTest::WriteFile(garbage, "echo not a program\n");  // ENOEXEC: no shell runs it
    fs::permissions(garbage, fs::perms::owner_all);
    const std::pair<fs::path, int> cases[] = {{plain, EACCES}, {garbage, ENOEXEC}};
    for (const auto& [program, error] : cases) {
        const Started started = Start(program.string(), {"x"});
        EXPECT_EQ(started.answer, -1) << program;
        EXPECT_EQ(started.error, error) << program;
    }
    EXPECT_FALSE(fs::exists(m_record));
}

TEST_F(ProcessTest, TheTerminatingSignalIsHandedBack) {
    ScopedEnv signal("ZYL_RECORD_SIGNAL", std::to_string(SIGTERM));
    const Started started = Start(m_generator, {m_generator.c_str()});
    EXPECT_EQ(started.answer, 0);
    EXPECT_EQ(started.signal, SIGTERM);
    EXPECT_EQ(started.exitStatus, 128 + SIGTERM);
}

// How often the caller's own SIGTERM handler ran.
std::atomic<int> g_handled{0};
extern "C" void CountTerm(int) {
    g_handled.fetch_add(1);
}

// Sets the disposition of a signal for the scope, then puts back what was there.
class ScopedDisposition {
  public:
    ScopedDisposition(int signalNumber, void (*handler)(int)) : m_signal(signalNumber) {
        struct sigaction action {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        sigaction(m_signal, &action, &m_previous);
    }
    ~ScopedDisposition() { sigaction(m_signal, &m_previous, nullptr); }
    ScopedDisposition(const ScopedDisposition&) = delete;
    ScopedDisposition& operator=(const ScopedDisposition&) = delete;

  private:
    int m_signal;
    struct sigaction m_previous {};
};

// The program starts with SIGPIPE and SIGCHLD at their defaults, whatever the caller made of
// them, and with a stop signal that the caller ignores still ignored (nohup goes on working).
TEST_F(ProcessTest, TheProgramStartsWithSigpipeAndSigchldAtTheirDefaults) {
    const fs::path dispositions = m_dir.Path() / "dispositions";
    ScopedEnv record("ZYL_RECORD_DISPOSITIONS", dispositions.string());
    ScopedDisposition pipe(SIGPIPE, SIG_IGN);
    ScopedDisposition child(SIGCHLD, SIG_IGN);
    ScopedDisposition hangUp(SIGHUP, SIG_IGN);
    const Started started = Start(m_generator, {m_generator.c_str()});
    ASSERT_EQ(started.exitStatus, 0);
    const std::string recorded = ZYLTest::ReadFile(dispositions);
    const std::pair<int, const char*> rows[] = {
        {SIGPIPE, "default"}, {SIGCHLD, "default"}, {SIGHUP, "ignored"}, {SIGTERM, "default"}};
    for (const auto& [signalNumber, disposition] : rows) {
        const std::string line = std::to_string(signalNumber) + " " + disposition + "\n";
        EXPECT_NE(recorded.find(line), std::string::npos) << line << recorded;
    }
}

// A stop signal that the caller ignores is neither caught while a start waits nor sent on: the
// program, which catches and notes every stop signal, receives only the SIGTERM that the caller
// does not ignore.
TEST_F(ProcessTest, AnIgnoredStopIsNeitherCaughtNorForwarded) {
    const fs::path caught = m_dir.Path() / "caught";
    const fs::path hold = m_dir.Path() / "hold";
    ScopedEnv catching("ZYL_RECORD_CAUGHT", caught.string());
    ScopedEnv holding("ZYL_RECORD_HOLD", hold.string());
    ScopedDisposition hangUp(SIGHUP, SIG_IGN);
    ScopedDisposition term(SIGTERM, CountTerm);
    g_handled = 0;
    std::atomic<bool> returned{false};
    std::atomic<bool> stillIgnored{false};
    std::thread stopper([&] {
        while (!fs::exists(hold.string() + ".pid") && !returned)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        kill(getpid(), SIGHUP);
        struct sigaction during {};
        sigaction(SIGHUP, nullptr, &during);
        stillIgnored = during.sa_handler == SIG_IGN;
        kill(getpid(), SIGTERM);
        // Lets the program go once it noted the SIGTERM, or in the end, so that the test fails
        // rather than hangs.
        for (int i = 0; i < 6000 && ZYLTest::ReadFile(caught).empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ZYLTest::WriteFile(hold, "");
    });
    const Started started = Start(m_generator, {m_generator.c_str()});
    returned = true;
    stopper.join();
    EXPECT_EQ(started.exitStatus, 0);
    EXPECT_TRUE(stillIgnored);
    EXPECT_EQ(ZYLTest::ReadFile(caught), std::to_string(SIGTERM) + "\n");
    EXPECT_EQ(g_handled.load(), 1);
}

// Dispositions that a caller set: an ignored SIGCHLD does not lose the exit status; a stop
// signal sent to the caller while it waits goes on to the program, and then reaches the caller's
// own handler, as if it arrived once the program had ended.

TEST_F(ProcessTest, TheCallersDispositionsAreKept) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous {};
    ASSERT_EQ(sigaction(SIGCHLD, &ignore, &previous), 0);
    ScopedEnv exitStatus("ZYL_RECORD_EXIT", std::string("3"));
    const Started ignored = Start(m_generator, {m_generator.c_str()});
    struct sigaction after {};
    sigaction(SIGCHLD, &previous, &after);
    EXPECT_EQ(ignored.exitStatus, 3);
    EXPECT_EQ(after.sa_handler, SIG_IGN);  // given back as it was

    struct sigaction count {};
    count.sa_handler = CountTerm;
    g_handled = 0;
    sigemptyset(&count.sa_mask);
    ASSERT_EQ(sigaction(SIGTERM, &count, &previous), 0);
    const fs::path hold = m_dir.Path() / "hold";
    ScopedEnv holding("ZYL_RECORD_HOLD", hold.string());
    std::atomic<bool> returned{false};
    std::thread stopper([&] {
        while (!fs::exists(hold.string() + ".pid"))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        kill(getpid(), SIGTERM);
        // A program that the stop did not reach is let go in the end, so that the test fails
        // rather than hangs.
        for (int i = 0; i < 6000 && !returned; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ZYLTest::WriteFile(hold, "");
    });
    const Started stopped = Start(m_generator, {m_generator.c_str()});
    returned = true;
    stopper.join();
    const int handled = g_handled.load();
    sigaction(SIGTERM, &previous, nullptr);
    EXPECT_EQ(stopped.answer, 0);
    EXPECT_EQ(stopped.signal, SIGTERM);
    EXPECT_EQ(handled, 1);
}

TEST_F(ProcessTest, OnlyDescriptorsZeroToTwoAreInherited) {
    const int file = open(m_generator.c_str(), O_RDONLY);  // no O_CLOEXEC
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    ASSERT_GE(file, 3);
    const std::string lister = ZYL_DESCRIPTOR_LISTER;
    const std::string listing = m_dir.Str() + "/fds";
    const Started started = Start(lister, {lister.c_str(), listing.c_str()});
    close(file);
    close(channel[0]);
    close(channel[1]);
    ASSERT_EQ(started.answer, 0);
    ASSERT_EQ(started.exitStatus, 0);
    std::istringstream lines(ZYLTest::ReadFile(listing));
    int fd = -1;
    int count = 0;
    while (lines >> fd) {
        EXPECT_LE(fd, 2) << "descriptor " << fd << " was inherited";
        ++count;
    }
    EXPECT_LE(count, 3);
}

#endif

}  // namespace
