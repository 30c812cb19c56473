/*
 * Starts the generator as a child process whose error output goes into a pipe, collects everything
 * from that pipe, then waits for the child and takes its status. Windows and POSIX each have their
 * own implementation with the same sequence. The parent must close its copy of the write end
 * before reading, or the end of the output would never show, and must read before waiting, or a
 * child that fills the pipe would block forever. A pipe or process that cannot be created throws
 * std::runtime_error.
 */
#include "GeneratorRunner.h"

#include <stdexcept>

#include "ZYLTestSupport.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace ZYLGeneratorTest {

#if defined(_WIN32)

namespace {

// One argument as the C runtime splits it back: quotes around it, a backslash before each
// quote and doubled backslashes before a quote.
std::wstring Quoted(const std::wstring& argument) {
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes matter only before a quote: one backslash and a quote become 1 * 2 + 1 = 3
        // backslashes and the quote. Before other characters they are copied unchanged.
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    // Backslashes at the end stand before the closing quote, so they are doubled to keep it from
    // being read as part of the argument.
    out.append(backslashes * 2, L'\\');
    out += L'"';
    return out;
}

}  // namespace

GeneratorRun RunGenerator(const std::vector<std::string>& args) {
    std::wstring program = ZYLTest::RealGenerator().wstring();
    std::wstring commandLine = Quoted(program);
    for (const std::string& arg : args) {
        commandLine += L' ';
        commandLine += Quoted(ZYLTest::FromUtf8(arg).wstring());
    }
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) throw std::runtime_error("CreatePipe");
    // Both ends were created inheritable; the child needs only the write end.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION process{};
    // CreateProcessW may modify the command line, so it gets the string's own writable buffer.
    // Handle inheritance must be TRUE for the standard handles in startup to reach the child.
    BOOL started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                                  nullptr, nullptr, &startup, &process);
    CloseHandle(writeEnd);
    if (!started) {
        CloseHandle(readEnd);
        throw std::runtime_error("CreateProcessW");
    }
    GeneratorRun run;
    char buffer[4096];
    DWORD count = 0;
    // Once the child's last write handle is closed, ReadFile fails with a broken pipe, which ends
    // the loop.
    while (ReadFile(readEnd, buffer, sizeof buffer, &count, nullptr) && count > 0) {
        run.errorOutput.append(buffer, count);
    }
    CloseHandle(readEnd);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    run.status = static_cast<int>(status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return run;
}

#else

GeneratorRun RunGenerator(const std::vector<std::string>& args) {
    std::string program = ZYLTest::RealGenerator().string();
    std::vector<char*> argv;
    argv.push_back(program.data());
    // argv needs writable char pointers, which the const args cannot give. The copies must outlive
    // the posix_spawn call and must not be resized after their addresses are taken.
    std::vector<std::string> copies(args);
    for (std::string& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);

    int channel[2];
    if (pipe(channel) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the child in this order: the write end has to become descriptor 2 before
    // the original is closed.
    posix_spawn_file_actions_adddup2(&actions, channel[1], 2);
    posix_spawn_file_actions_addclose(&actions, channel[0]);
    posix_spawn_file_actions_addclose(&actions, channel[1]);
    pid_t child = 0;
    // posix_spawn returns the error number itself instead of setting errno.
    int error = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(channel[1]);
    if (error != 0) {
        close(channel[0]);
        throw std::runtime_error("posix_spawn");
    }
    GeneratorRun run;
    char buffer[4096];
    ssize_t count;
    while ((count = read(channel[0], buffer, sizeof buffer)) > 0) {
        run.errorOutput.append(buffer, static_cast<size_t>(count));
    }
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // An exit with status 1 gives 1, an end by SIGKILL gives -9, so the sign tells the two apart.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return run;
}

#endif

}  // namespace ZYLGeneratorTest
