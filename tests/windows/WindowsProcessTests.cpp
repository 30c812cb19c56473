// What only the Windows backend's program start does: a program path with blanks (the POSIX backend
// splits an unquoted program element; the library quotes it itself), and the job object that ends
// a program with its caller. The
// contract that both backends keep (environment, arguments, exit statuses, start failures) is
// tested once, in tests/platform, and runs here under Wine as well.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ZYLChildProcess.h"
#include "ZYLTestSupport.h"
#include "platform/ZYLFoundation.h"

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
    int Start(const std::string& program, const std::vector<std::string>& arguments,
              int* exitCode = nullptr, int* signal = nullptr) {
        std::vector<const char*> argv = {program.c_str()};
        for (const std::string& argument : arguments) argv.push_back(argument.c_str());
        argv.push_back(nullptr);
        int status = -1;
        int signalNumber = -1;
        const int answer = ZYLStartProcess(program.c_str(), argv.data(), 1, &status, &signalNumber);
        if (exitCode) *exitCode = status;
        if (signal) *signal = signalNumber;
        return answer;
    }
    std::vector<std::string> Recorded() const { return ZYLTest::ReadRecordedArguments(recordFile); }
};

// An install root such as "C:\Program Files\...": the program starts, and its own C runtime
// still sees the whole path as its first argument and the output path as its second.
TEST_F(WindowsProcessTest, ProgramPathWithBlanks) {
    const std::string program = Install(work.Str() + "\\Program Files\\Zyl Platform");
    const std::string output = work.Str() + "\\out dir\\idx";
    EXPECT_EQ(Start(program, {"\"" + output + "\"", "C:\\in"}), 0);
    const std::vector<std::string> expected = {program, output, "C:\\in"};
    EXPECT_EQ(Recorded(), expected);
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
    ASSERT_TRUE(CreateProcessW(host.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                               nullptr, nullptr, &startup, &hostProcess));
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

}  // namespace
