// The batch host's files on Windows: each opened by the system's own call, so that a failure is
// told in the system's words (a sharing violation, a missing path) and the path goes in its long
// form past MAX_PATH; a job library that is no DLL named where the system's text has a place for
// its name.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "HostFiles.h"
#include "ZYLChildProcess.h"
#include "ZYLSystemError.h"
#include "ZYLTestSupport.h"
#include "ZYLWindowsCommandLine.h"
#include "ZYLWindowsProcess.h"
#include "runner/PrivateFiles.h"

namespace {

namespace fs = std::filesystem;
using ZYLSystem::ErrorFromSystem;
using ZYLTest::TempDir;
using Args = std::vector<std::string>;

// A job that fails at once, without a generator: its input set cannot be had.
const char kJobWithoutInput[] = "[output]\nOutputDirectory = x\nOutputFilename = y\n";

// The program's run, its standard error's line ends as "\n".
ZYLTest::ProgramRun Batch(const Args& arguments,
                          const fs::path& program = ZYLTest::RunnableBuildPath(ZYL_BATCH_PROGRAM)) {
    ZYLTest::ProgramRun run = ZYLTest::RunProgram(program, arguments);
    run.err = ZYLTest::WithoutCarriageReturns(run.err);
    return run;
}

// A file opened by another program without sharing: as held by an editor or a copy in progress.
class HeldFile {
  public:
    explicit HeldFile(const std::string& path)
        : m_handle(CreateFileW(ZYLTest::FromUtf8(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                               nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~HeldFile() {
        if (m_handle != INVALID_HANDLE_VALUE) CloseHandle(m_handle);
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    bool Held() const { return m_handle != INVALID_HANDLE_VALUE; }

  private:
    HANDLE m_handle;
};

TEST(WindowsHostMessages, CausesAreTheSystemsOwnText) {
    TempDir dir;
    const std::string job = dir.Str() + "\\a.job";
    ZYLTest::WriteFile(ZYLTest::FromUtf8(job), kJobWithoutInput);
    const std::string heldJob = dir.Str() + "\\held.job";
    ZYLTest::WriteFile(ZYLTest::FromUtf8(heldJob), kJobWithoutInput);
    const std::string heldLog = dir.Str() + "\\held.log";
    const std::string log = dir.Str() + "\\log.txt";
    const std::string missing = dir.Str() + "\\missing.job";
    const std::string noDirectory = dir.Str() + "\\no-such-dir\\log.txt";
    const std::string fake = dir.Str() + "\\fake.dll";
    ZYLTest::WriteFile(ZYLTest::FromUtf8(fake), "not a library");
    const HeldFile heldJobFile(heldJob);
    const HeldFile heldLogFile(heldLog);
    ASSERT_TRUE(heldJobFile.Held() && heldLogFile.Held());
    const std::string sharing = ErrorFromSystem(ERROR_SHARING_VIOLATION).text;
    struct Case {
        Args args;
        std::string line;
    };
    const Case cases[] = {
        {{"run", heldJob, "--log", log}, heldJob + ": cannot read the job file: " + sharing},
        {{"run", job, "--log", heldLog}, heldLog + ": cannot open for writing: " + sharing},
        {{"run", missing, "--log", log},
         missing + ": cannot read the job file: " + ErrorFromSystem(ERROR_FILE_NOT_FOUND).text},
        {{"run", job, "--log", noDirectory},
         noDirectory + ": cannot open for writing: " + ErrorFromSystem(ERROR_PATH_NOT_FOUND).text},
        // "%1 is not a valid Win32 application", with the file in its place.
        {{"run", job, "--library", fake, "--log", log},
         fake +
             ": cannot load the job library: " + ErrorFromSystem(ERROR_BAD_EXE_FORMAT, fake).text},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const ZYLTest::ProgramRun run = Batch(c.args);
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_EQ(run.err, "ZYLBatch: " + c.line + "\n");
        EXPECT_EQ(run.err.find('%'), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(ZYLTest::FromUtf8(log))) << "a job ran";
    }
}

// ZYLBatch started with the standard handles given, a null one missing altogether; its exit code.
DWORD BatchWithHandles(const Args& arguments, HANDLE input, HANDLE output, HANDLE error) {
    const fs::path program = ZYLTest::RunnableBuildPath(ZYL_BATCH_PROGRAM);
    std::wstring commandLine =
        ZYLTest::FromUtf8(ZYLWindowsCommandLine::CommandLine(ZYLTest::Utf8(program), arguments));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = error;
    PROCESS_INFORMATION process{};
    if (!ZYLSystem::CreateProcessLaidOut(program.c_str(), commandLine.data(), TRUE, 0, &startup,
                                         &process)) {
        return static_cast<DWORD>(-1);
    }
    CloseHandle(process.hThread);
    DWORD code = static_cast<DWORD>(-1);
    if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0) {
        GetExitCodeProcess(process.hProcess, &code);
    }
    CloseHandle(process.hProcess);
    return code;
}

// A host started without a standard handle gets the null device on the C runtime's descriptor and
// stream too, before it opens anything: the job's log goes to standard output without a failure
// (the run ends as its job, 1, not as a host that cannot write, 2), and the state file never
// takes standard output's descriptor.
TEST(WindowsHostFiles, AFileNeverTakesAMissingStandardHandlesDescriptor) {
    TempDir dir;
    const std::string job = dir.Str() + "\\a.job";
    ZYLTest::WriteFile(ZYLTest::FromUtf8(job), kJobWithoutInput);
    const std::string states = dir.Str() + "\\st.txt";
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE nul =
        CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inherit, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(nul, INVALID_HANDLE_VALUE);
    struct Case {
        const char* name;
        HANDLE input;
        HANDLE error;
    };
    const Case cases[] = {{"standard output missing", nul, nul},
                          {"every standard handle missing", nullptr, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ignored;
        fs::remove(ZYLTest::FromUtf8(states), ignored);
        EXPECT_EQ(BatchWithHandles({"run", job, "--state", states}, c.input, nullptr, c.error), 1u);
        EXPECT_EQ(ZYLTest::ReadFile(ZYLTest::FromUtf8(states)), "100\n");
    }
    CloseHandle(nul);
}

// ZYLBatch.exe loads the platform DLL from its own directory itself, so that a missing or broken
// one is a host error, not the loader's end of the process (a dialog and 0xC0000135 on Windows),
// and so is a DLL without the platform's functions (another program's, an older version's), which
// would otherwise end the program at its first call (0xC06D007F).
TEST(WindowsHostMessages, APlatformDllThatCannotBeLoadedIsAHostError) {
    TempDir dir;
    const fs::path program = dir.Path() / "ZYLBatch.exe";
    fs::copy_file(ZYLTest::RunnableBuildPath(ZYL_BATCH_PROGRAM), program);
    const std::string platform = dir.Str() + "\\ZYLPlatform.dll";
    for (const bool broken : {false, true}) {
        SCOPED_TRACE(broken ? "not a DLL" : "missing");
        if (broken) ZYLTest::WriteFile(ZYLTest::FromUtf8(platform), "not a DLL");
        const ZYLTest::ProgramRun run = Batch({"run", dir.Str() + "\\a.job"}, program);
        EXPECT_EQ(run.exitStatus, 2);
        const unsigned long code = broken ? ERROR_BAD_EXE_FORMAT : ERROR_MOD_NOT_FOUND;
        EXPECT_EQ(run.err, "ZYLBatch: " + platform + ": cannot load the platform library: " +
                               ErrorFromSystem(code, platform).text + "\n");
    }
    // A module that loads but exports none of the platform's functions: a program file.
    ZYLTest::WriteFile(dir.Path() / "a.job", kJobWithoutInput);
    const fs::path library = "ZYLVmoGenerateIdxBatch.dll";
    fs::copy_file(ZYLTest::RunnableBuildPath(ZYL_BATCH_PROGRAM).parent_path() / library,
                  dir.Path() / library);
    fs::remove(ZYLTest::FromUtf8(platform));
    fs::copy_file(program, ZYLTest::FromUtf8(platform));
    const ZYLTest::ProgramRun run = Batch({"run", dir.Str() + "\\a.job"}, program);
    EXPECT_EQ(run.exitStatus, 2) << run.err;
    const std::string start = "ZYLBatch: " + platform + ": cannot load the platform library: " +
                              ErrorFromSystem(ERROR_PROC_NOT_FOUND, platform).text + " (";
    EXPECT_EQ(run.err.substr(0, start.size()), start) << run.err;
    EXPECT_EQ(run.err.find(")\n"), run.err.size() - 2) << "one line, naming the function";
}

// Every file of the host is opened by the path that PathForOpening forms: past MAX_PATH its long
// form, which Windows needs there. Wine opens either form, so the form is shown by that path, and a
// run whose every file stands past MAX_PATH by the run.
TEST(WindowsHostLongPaths, EveryFileOfARunOpensPastMaxPath) {
    TempDir dir;
    std::string deep = dir.Str();
    while (deep.size() < 300) deep += "\\" + std::string(40, 'n');
    const std::wstring wideDeep = ZYLTest::FromUtf8(deep).wstring();
    EXPECT_EQ(ZYLBatch::PathForOpening(deep + "\\a.job").native(),
              L"\\\\?\\" + wideDeep + L"\\a.job");
    std::string slashes = deep + "/x/../a.job";
    std::replace(slashes.begin(), slashes.end(), '\\', '/');
    EXPECT_EQ(ZYLBatch::PathForOpening(slashes).native(), L"\\\\?\\" + wideDeep + L"\\a.job");
    const std::string shortPath = dir.Str() + "\\a.job";
    EXPECT_EQ(ZYLBatch::PathForOpening(shortPath).native(), ZYLTest::FromUtf8(shortPath).wstring());

    ZYLBatch::SystemError error;
    ASSERT_TRUE(ZYLBatch::MakeDirectories(deep + "\\jobs", error)) << error.text;
    const fs::path longDeep = L"\\\\?\\" + wideDeep;
    ASSERT_TRUE(fs::is_directory(longDeep / L"jobs"));
    const std::string a = deep + "\\jobs\\a.job";
    const std::string b = deep + "\\jobs\\b.job";
    for (const std::string& job : {a, b}) {
        ZYLBatch::FileIdentity identity;
        ASSERT_TRUE(ZYLBatch::WritePrivateFile(job, kJobWithoutInput, identity, error))
            << error.text;
        EXPECT_TRUE(ZYLBatch::IsTheFileWritten(job, identity, error)) << error.text;
    }
    const std::string report = deep + "\\r.jsonl";
    const ZYLTest::ProgramRun run = Batch({"run", a, b, "--log-dir", deep + "\\logs", "--state-dir",
                                           deep + "\\states", "--report", report});
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    // Jobs without input fail: the run says so in one line and in nothing else.
    const std::string failedLine = "ZYLBatch: 2 of 2 jobs did not succeed (2 failed)";
    EXPECT_EQ(run.err.rfind(failedLine, 0), 0u) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    for (const wchar_t* name : {L"logs\\a.job.log", L"logs\\b.job.log", L"states\\a.job.states"}) {
        EXPECT_TRUE(fs::is_regular_file(longDeep / name));
    }
    std::string text;
    ASSERT_TRUE(ZYLBatch::ReadFileUpTo(report, 1 << 20, text, error)) << error.text;
    EXPECT_NE(text.find("\"summary\":true"), std::string::npos) << text;

    // One job in this process, and a resume that reads the report back.
    const ZYLTest::ProgramRun one =
        Batch({"run", a, "--log", deep + "\\one.log", "--state", deep + "\\one.states", "--report",
               deep + "\\one.jsonl"});
    EXPECT_EQ(one.exitStatus, 1) << one.err;
    EXPECT_TRUE(fs::is_regular_file(longDeep / L"one.log"));
    EXPECT_TRUE(fs::is_regular_file(longDeep / L"one.jsonl"));
    const ZYLTest::ProgramRun resumed = Batch({"run", a, b, "--resume", report});
    EXPECT_EQ(resumed.exitStatus, 1) << resumed.err;
    EXPECT_EQ(resumed.err.rfind(failedLine, 0), 0u) << resumed.err;
    EXPECT_EQ(resumed.err.find('\n'), resumed.err.size() - 1) << resumed.err;
}

}  // namespace
