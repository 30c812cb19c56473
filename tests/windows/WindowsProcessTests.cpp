// What only the Windows backend's program start does: a program path with blanks (the POSIX backend
// splits an unquoted program element; the library quotes it itself), and the job object that ends
// a program with its caller. The
// contract that both backends keep (environment, arguments, exit statuses, start failures) is
// tested once, in tests/platform, and runs here under Wine as well.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ZYLChildProcess.h"
#include "ZYLTestSupport.h"
#include "ZYLWindowsProcess.h"
#include "platform/ZYLFoundation.h"
#include "runner/HostProcesses.h"

namespace {

namespace fs = std::filesystem;
using ZYLTest::ScopedEnv;
using ZYLTest::TempDir;

// The recording generator installed under a root, and what it recorded.
class WindowsProcessTest : public ::testing::Test {
  protected:
    TempDir work;
    const fs::path recordFile = work.Path() / "record";
    ScopedEnv record{"ZYL_RECORD_FILE", ZYLTest::Utf8(recordFile)};
    ScopedEnv exitStatus{"ZYL_RECORD_EXIT", std::nullopt};
    ScopedEnv noIndex{"ZYL_RECORD_NO_INDEX", std::string("1")};

    // The generator path as the library hands it out: without ".exe".
    std::string Install(const std::string& root) {
        ZYLTest::MakeInstallRoot(ZYLTest::FromUtf8(root), ZYLTest::RecordingGenerator());
        return root + "\\code\\bin\\ZYLVmoGenerateIdx";
    }
    // Waits for the program unless told not to; then exitCode receives its process id.
    int Start(const std::string& program, const std::vector<std::string>& arguments,
              int* exitCode = nullptr, int* signal = nullptr, int wait = 1) {
        std::vector<const char*> argv = {program.c_str()};
        for (const std::string& argument : arguments) argv.push_back(argument.c_str());
        argv.push_back(nullptr);
        int status = -1;
        int signalNumber = -1;
        const int answer =
            ZYLStartProcess(program.c_str(), argv.data(), wait, &status, &signalNumber);
        if (exitCode) *exitCode = status;
        if (signal) *signal = signalNumber;
        return answer;
    }
    std::vector<std::string> Recorded() const { return ZYLTest::ReadRecordedArguments(recordFile); }
    // A job file NAME.job that indexes root into work\out\NAME.
    fs::path WriteJob(const std::string& name, const std::string& root) const {
        const fs::path jobFile = work.Path() / (name + ".job");
        ZYLTest::WriteFile(jobFile, "[input]\nPathsNumber = 1\nInputDirectories1 = " + root +
                                        "\nInputOverwrite = 1\n[output]\nOutputDirectory = " +
                                        work.Str() + "\\out\nOutputFilename = " + name + "\n");
        return jobFile;
    }
};

// Generous: nothing here takes more than a second.
constexpr DWORD kBoundMs = 60000;

// Waits until the held recording generator has written its process id, or the bound passed.
bool HeldWithinTheBound(const fs::path& hold) {
    const fs::path pidFile = ZYLTest::FromUtf8(ZYLTest::Utf8(hold) + ".pid");
    for (DWORD waited = 0; !fs::exists(pidFile) && waited < kBoundMs; waited += 10) Sleep(10);
    return fs::exists(pidFile);
}

DWORD HeldProcessId(const fs::path& hold) {
    return static_cast<DWORD>(std::stoul(ZYLTest::ReadFile(hold.wstring() + L".pid")));
}

// The process that started a process, from the system's list of processes; 0 when not found.
DWORD ParentOf(DWORD processId) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    DWORD parent = 0;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && parent == 0;
         more = Process32NextW(snapshot, &entry)) {
        if (entry.th32ProcessID == processId) parent = entry.th32ParentProcessID;
    }
    CloseHandle(snapshot);
    return parent;
}

// Install roots such as "C:\Program Files\...", or below a directory with a dot in its name
// (the program's own name has none, so ".exe" is added): the program starts, and its own C runtime
// still sees the whole path as its first argument and the output path as its second.
TEST_F(WindowsProcessTest, ProgramPathsAsInstalled) {
    for (const char* root : {"\\Program Files\\Zyl Platform", "\\tools.d\\root"}) {
        SCOPED_TRACE(root);
        const std::string program = Install(work.Str() + root);
        const std::string output = work.Str() + "\\out dir\\idx";
        EXPECT_EQ(Start(program, {"\"" + output + "\"", "C:\\in"}), 0);
        const std::vector<std::string> expected = {program, output, "C:\\in"};
        EXPECT_EQ(Recorded(), expected);
        std::filesystem::remove(recordFile);
    }
}

// The program inherits its standard handles and nothing else that is inheritable here: once this
// process closes its own write end of an inheritable pipe, the pipe is broken while the program
// still runs.
TEST_F(WindowsProcessTest, OnlyTheStandardHandlesAreInherited) {
    const std::string program = Install(work.Str() + "\\root");
    const fs::path hold = work.Path() / "hold";
    ScopedEnv holding("ZYL_RECORD_HOLD", ZYLTest::Utf8(hold));
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, &inheritable, 0));
    int processId = 0;
    const int started = Start(program, {work.Str() + "\\idx"}, &processId, nullptr, 0);
    CloseHandle(writeEnd);
    HANDLE process = started == 0 ? OpenProcess(SYNCHRONIZE, FALSE, processId) : nullptr;
    const bool held = HeldWithinTheBound(hold);
    DWORD available = 0;
    const BOOL open = PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr);
    const DWORD error = GetLastError();
    ZYLTest::WriteFile(hold, "");
    if (process) {
        WaitForSingleObject(process, kBoundMs);
        CloseHandle(process);
    }
    CloseHandle(readEnd);
    ASSERT_EQ(started, 0);
    ASSERT_TRUE(held) << "the program did not run";
    EXPECT_FALSE(open) << "the program holds the pipe's write end";
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_BROKEN_PIPE));
}

// ZYLBatch runs a job whose generator waits; ZYLBatch is terminated (as the task manager or a
// closed console would end it): its job object takes the generator with it.
TEST_F(WindowsProcessTest, TheProgramEndsWithItsCaller) {
    const std::string root = work.Str() + "\\root";
    Install(root);
    fs::create_directories(work.Path() / "out");
    const fs::path jobFile = work.Path() / "a.job";
    ZYLTest::WriteFile(jobFile, "[input]\nPathsNumber = 1\nInputDirectories1 = " + root +
                                    "\nInputOverwrite = 1\n[output]\nOutputDirectory = " +
                                    work.Str() + "\\out\nOutputFilename = idx\n");
    ScopedEnv install("ZYLInstallPath", root);
    const fs::path hold = work.Path() / "hold";
    ScopedEnv holding("ZYL_RECORD_HOLD", ZYLTest::Utf8(hold));

    const fs::path host = ZYLTest::RunnableBuildPath(ZYL_BATCH_PROGRAM);
    std::wstring commandLine = L"ZYLBatch run \"" + jobFile.wstring() + L"\" --log \"" +
                               (work.Path() / "log").wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION hostProcess{};
    ASSERT_TRUE(ZYLSystem::CreateProcessLaidOut(host.c_str(), commandLine.data(), FALSE, 0,
                                                &startup, &hostProcess));
    CloseHandle(hostProcess.hThread);

    const fs::path pidFile = ZYLTest::FromUtf8(ZYLTest::Utf8(hold) + ".pid");
    while (!fs::exists(pidFile) &&
           WaitForSingleObject(hostProcess.hProcess, 10) == static_cast<DWORD>(WAIT_TIMEOUT)) {
    }
    ASSERT_TRUE(fs::exists(pidFile)) << "the host ended before its generator ran";
    const DWORD generatorId = static_cast<DWORD>(std::stoul(ZYLTest::ReadFile(pidFile)));
    HANDLE generator = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, generatorId);
    ASSERT_NE(generator, nullptr);
    BOOL inJob = FALSE;
    EXPECT_TRUE(IsProcessInJob(generator, nullptr, &inJob));
    EXPECT_TRUE(inJob);

    TerminateProcess(hostProcess.hProcess, 9);
    WaitForSingleObject(hostProcess.hProcess, INFINITE);
    CloseHandle(hostProcess.hProcess);
    // Generous: a generator that outlives its host waits for the file below, for ever.
    EXPECT_EQ(WaitForSingleObject(generator, 60000), static_cast<DWORD>(WAIT_OBJECT_0))
        << "the generator outlived its host";
    ZYLTest::WriteFile(hold, "");
    WaitForSingleObject(generator, 60000);
    CloseHandle(generator);
}

// ZYLBatch runs two jobs one at a time; the first one's generator waits. ZYLBatch is terminated:
// its job object takes the job's host with it, and the host's takes the generator.
TEST_F(WindowsProcessTest, TheRunnersJobHostsEndWithIt) {
    const std::string root = work.Str() + "\\root";
    Install(root);
    fs::create_directories(work.Path() / "out");
    std::wstring commandLine =
        L"ZYLBatch run --jobs 1 --log-dir \"" + (work.Path() / "logs").wstring() + L"\"";
    for (const char* name : {"a", "b"}) {
        commandLine += L" \"" + WriteJob(name, root).wstring() + L"\"";
    }
    ScopedEnv install("ZYLInstallPath", root);
    const fs::path hold = work.Path() / "hold";
    ScopedEnv holding("ZYL_RECORD_HOLD", ZYLTest::Utf8(hold));

    const fs::path runnerProgram = ZYLTest::RunnableBuildPath(ZYL_BATCH_PROGRAM);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION runner{};
    ASSERT_TRUE(ZYLSystem::CreateProcessLaidOut(runnerProgram.c_str(), commandLine.data(), FALSE, 0,
                                                &startup, &runner));
    CloseHandle(runner.hThread);
    const bool held = HeldWithinTheBound(hold);
    HANDLE generator = nullptr;
    HANDLE host = nullptr;
    if (held) {
        const DWORD generatorId = HeldProcessId(hold);
        generator = OpenProcess(SYNCHRONIZE, FALSE, generatorId);
        host = OpenProcess(SYNCHRONIZE, FALSE, ParentOf(generatorId));
    }
    TerminateProcess(runner.hProcess, 9);
    WaitForSingleObject(runner.hProcess, kBoundMs);
    CloseHandle(runner.hProcess);
    const DWORD hostEnd = host ? WaitForSingleObject(host, kBoundMs) : WAIT_FAILED;
    const DWORD generatorEnd = generator ? WaitForSingleObject(generator, kBoundMs) : WAIT_FAILED;
    ZYLTest::WriteFile(hold, "");  // whatever outlived the runner ends now
    for (HANDLE process : {host, generator}) {
        if (!process) continue;
        WaitForSingleObject(process, kBoundMs);
        CloseHandle(process);
    }
    ASSERT_TRUE(held) << "no generator ran";
    ASSERT_NE(host, nullptr) << "the job's host is not known";
    EXPECT_EQ(hostEnd, static_cast<DWORD>(WAIT_OBJECT_0)) << "the job's host outlived the runner";
    EXPECT_EQ(generatorEnd, static_cast<DWORD>(WAIT_OBJECT_0)) << "the generator outlived it";
}

// A job over its time has its host terminated by the runner: the report gives the host no exit
// status, since the code it ended with is the one the runner gave it, as on POSIX a host ended by
// a signal has none.
TEST_F(WindowsProcessTest, ATimedOutJobsHostHasNoExitStatus) {
    const std::string root = work.Str() + "\\root";
    Install(root);
    fs::create_directories(work.Path() / "out");
    const fs::path jobFile = WriteJob("a", root);
    ScopedEnv install("ZYLInstallPath", root);
    const fs::path hold = work.Path() / "hold";
    ScopedEnv holding("ZYL_RECORD_HOLD", ZYLTest::Utf8(hold));
    const fs::path report = work.Path() / "r.jsonl";
    const ZYLTest::ProgramRun run = ZYLTest::RunProgram(
        ZYLTest::RunnableBuildPath(ZYL_BATCH_PROGRAM),
        {"run", ZYLTest::Utf8(jobFile), "--timeout", "1", "--report", ZYLTest::Utf8(report)});
    ZYLTest::WriteFile(hold, "");  // whatever outlived the run ends now
    EXPECT_EQ(run.exitStatus, 3) << run.err;
    const std::string text = ZYLTest::ReadFile(report);
    const std::string line = text.substr(0, text.find('\n'));
    EXPECT_NE(line.find("\"outcome\":\"timed out\""), std::string::npos) << line;
    EXPECT_NE(line.find("\"status\":null"), std::string::npos) << line;
    EXPECT_NE(line.find("\"answer\":null"), std::string::npos) << line;
}

// A console stop wakes the run's wait at once, though no job's host has ended: a host that outlives
// the stop for a while (here one that ignores Ctrl+C, as it came to it inherited) does not keep the
// run waiting out the wait's whole minute. The bound is for a fault, not a measure of speed.
TEST_F(WindowsProcessTest, AConsoleStopWakesTheRunsWaitAtOnce) {
    // A console of this process's own, to which an event can be sent: the one that Wine gives a
    // program started from a pipe takes none.
    FreeConsole();
    if (!AllocConsole()) GTEST_SKIP() << "no console to send Ctrl+C to";
    const fs::path hold = work.Path() / "hold";
    ScopedEnv holding("ZYL_RECORD_HOLD", ZYLTest::Utf8(hold));
    ZYLBatch::HostProcesses children;
    ZYLBatch::SystemError error;
    ZYLBatch::SystemError noRoom;
    // The host starts ignoring Ctrl+C, as a program started with it ignored does.
    SetConsoleCtrlHandler(nullptr, TRUE);
    const bool started =
        children.Start(0, ZYLTest::Utf8(ZYLTest::RecordingGenerator()), {work.Str() + "\\idx"},
                       work.Str() + "\\out.txt", error, noRoom);
    SetConsoleCtrlHandler(nullptr, FALSE);
    ASSERT_TRUE(started) << error.text;
    ASSERT_TRUE(HeldWithinTheBound(hold));
    // To every process of the console: this one, whose HostProcesses is the run's, and the host,
    // which ignores it.
    bool sent = false;
    std::thread stop([&sent] {
        Sleep(500);
        sent = GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0) != FALSE;
    });
    const auto begin = std::chrono::steady_clock::now();
    std::size_t ended = 0;
    while (children.StopRequest() == 0 && ended == 0 &&
           std::chrono::steady_clock::now() - begin < std::chrono::seconds(30)) {
        ended = children.Wait(60000).size();
    }
    const auto waited = std::chrono::steady_clock::now() - begin;
    stop.join();
    ZYLTest::WriteFile(hold, "");
    ASSERT_TRUE(sent) << "Ctrl+C could not be sent";
    EXPECT_EQ(ended, 0u) << "the held host did not outlive the stop";
    EXPECT_EQ(children.StopRequest(), static_cast<int>(CTRL_C_EVENT) + 1);
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(waited).count(), 20000)
        << "milliseconds waited, the stop sent after 500";
}

}  // namespace
