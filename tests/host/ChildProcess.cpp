/*
 * Runs a program to its end and hands back its exit status together with everything it wrote to
 * standard output and standard error. RunProgram points the child's two output streams at files in
 * a temporary directory, and the platform's Start launches the child, waits for it and reduces the
 * outcome to an int. Only then are the files read, so no pipe can fill up and stall the child
 * while the parent waits.
 */
#include "ChildProcess.h"

#include <stdexcept>

#include "ZYLTestSupport.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

namespace ZYLHostTest {

namespace fs = std::filesystem;

// On Windows, a path starting with '/' is moved to drive Z: with its slashes flipped, so
// "/build/app" becomes "Z:\build\app". Other paths, including an empty one, are only converted
// from UTF-8.
fs::path RunnableBuildPath(const std::string& buildPath) {
#if defined(_WIN32)
    if (!buildPath.empty() && buildPath[0] == '/') {
        std::string windows = "Z:" + buildPath;
        for (char& c : windows) {
            if (c == '/') c = '\\';
        }
        return ZYLTest::FromUtf8(windows);
    }
#endif
    return ZYLTest::FromUtf8(buildPath);
}

#if defined(_WIN32)

namespace {

// One argument of a command line, quoted so that the C runtime splits it back unchanged.
std::wstring Quote(const std::wstring& argument) {
    // An empty argument must still get its quotes, or it would vanish from the command line.
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) {
        return argument;
    }
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are special only in front of a quote: the run is doubled and one more
        // escapes the quote, so one backslash and a quote come out as three backslashes and a
        // quote. Before other characters the run is copied as it is.
        if (c == L'"') backslashes = backslashes * 2 + 1;
        out.append(backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    // A trailing run is doubled so that its last backslash does not escape the closing quote.
    out.append(backslashes * 2, L'\\');
    out += L'"';
    return out;
}

HANDLE Inheritable(const fs::path& path, DWORD access, DWORD creation) {
    // TRUE marks the handle as inheritable; the child could not use it as a standard stream
    // otherwise.
    SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &attributes,
                       creation, FILE_ATTRIBUTE_NORMAL, nullptr);
}

int Start(const fs::path& program, const std::vector<std::string>& arguments,
          const fs::path& outFile, const fs::path& errFile) {
    std::wstring commandLine = Quote(program.wstring());
    for (const std::string& argument : arguments) {
        commandLine += L" " + Quote(ZYLTest::FromUtf8(argument).wstring());
    }
    HANDLE input = Inheritable(L"NUL", GENERIC_READ, OPEN_EXISTING);
    HANDLE output = Inheritable(outFile, GENERIC_WRITE, CREATE_ALWAYS);
    HANDLE error = Inheritable(errFile, GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = error;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write to the command line buffer, hence the mutable data().
    const BOOL started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                        0, nullptr, nullptr, &startup, &process);
    // The child holds its own inherited copies, so the parent's can go whether or not the start
    // succeeded.
    CloseHandle(input);
    CloseHandle(output);
    CloseHandle(error);
    if (!started) return -1;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(exitCode);
}

}  // namespace

#else

namespace {

int Start(const fs::path& program, const std::vector<std::string>& arguments,
          const fs::path& outFile, const fs::path& errFile) {
    std::vector<std::string> texts{program.string()};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into texts, so texts must be complete before this loop and stay unchanged until
    // the spawn.
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t child = 0;
    const int failed = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    // A child ended by a signal has no exit code and is reported as -1, like a failed start.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

#endif

ProgramRun RunProgram(const fs::path& program, const std::vector<std::string>& arguments) {
    // Must stay in scope until both files have been read.
    ZYLTest::TempDir capture;
    const fs::path outFile = capture.Path() / "stdout";
    const fs::path errFile = capture.Path() / "stderr";
    ProgramRun run;
    run.exitStatus = Start(program, arguments, outFile, errFile);
    run.out = ZYLTest::ReadFile(outFile);
    run.err = ZYLTest::ReadFile(errFile);
    return run;
}

}  // namespace ZYLHostTest
