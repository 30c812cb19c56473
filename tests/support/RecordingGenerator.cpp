// Stands in for the index generator in tests. It records the arguments it received and behaves as
// the environment asks:
//   ZYL_RECORD_FILE      write every argument (argv[0] included), each followed by a NUL byte
//   ZYL_RECORD_EXIT      exit with this status (default 0)
//   ZYL_RECORD_NO_INDEX  when set, write no index file
//   ZYL_RECORD_FAIL_ONCE when the file it names exists, remove it and exit with 1 without an
//                        index, so that of several runs only the first fails
//   ZYL_RECORD_ERROR     write this text and a line end on standard error, as a failing generator
//                        writes its reason
//   ZYL_RECORD_SIGNAL    (POSIX) end by this signal after recording
//   ZYL_RECORD_HOLD      after recording and before writing the index, write its process id to
//                        "<value>.pid" and wait until a file "<value>" exists, so that a test can
//                        stop a job while its generator runs
//   ZYL_RECORD_DISPOSITIONS (POSIX) at start, write "<signal> ignored" or "<signal> default", one
//                        line each, for SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGCHLD, SIGXFSZ
//   ZYL_RECORD_CAUGHT    (POSIX) catch SIGHUP, SIGINT, SIGQUIT and SIGTERM, even where they came
//                        ignored, and append the number of each one received, one a line
//   ZYL_RECORD_HANDSHAKE (POSIX) before ending, write one byte to the FIFO "<value>.ready" and
//                        wait for one byte from the FIFO "<value>.go", so that a test knows when
//                        each run is under way and decides when it may end
// Otherwise it writes "<argv[1]>.ZYLNxoIdx" holding "recorded\n".
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "ZYLEnvironment.h"
#include "ZYLProgramStart.h"
#include "ZYLSeparators.h"
#include "ZYLUtfText.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>

#include <fcntl.h>

#include <csignal>
#endif

namespace {

#if defined(_WIN32)
std::string ToUtf8(const wchar_t* text) {
    return ZYLSystem::Utf8FromWide(text);
}
std::wstring ToWide(const std::string& text) {
    return ZYLSystem::WideFromUtf8(text);
}
std::FILE* OpenForWriting(const std::string& path) {
    return _wfopen(ToWide(path).c_str(), L"wb");
}
#else
std::FILE* OpenForWriting(const std::string& path) {
    return std::fopen(path.c_str(), "wb");
}
#endif

// The variable's value as UTF-8; isSet tells an empty value from none.
std::string Env(const char* name, bool* isSet) {
    const std::optional<std::string> value = ZYLSystem::EnvironmentValue(name);
    *isSet = value.has_value();
    return value.value_or("");
}

int ProcessId() {
#if defined(_WIN32)
    return static_cast<int>(GetCurrentProcessId());
#else
    return static_cast<int>(getpid());
#endif
}

bool Exists(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file) std::fclose(file);
    return file != nullptr;
}

void Hold(const std::string& path) {
    const std::string pidFile = path + ".pid";
    const std::string partial = pidFile + ".part";
    if (std::FILE* out = OpenForWriting(partial)) {
        std::fprintf(out, "%d\n", ProcessId());
        std::fclose(out);
        std::rename(partial.c_str(), pidFile.c_str());  // the test never reads half a number
    }
    while (!Exists(path)) {
#if defined(_WIN32)
        Sleep(10);
#else
        usleep(10000);
#endif
    }
}

#if !defined(_WIN32)
constexpr int kRecordedSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGCHLD, SIGXFSZ};

void RecordDispositions(const std::string& path) {
    std::FILE* out = OpenForWriting(path);
    if (!out) return;
    for (int signalNumber : kRecordedSignals) {
        struct sigaction current {};
        sigaction(signalNumber, nullptr, &current);
        std::fprintf(out, "%d %s\n", signalNumber,
                     current.sa_handler == SIG_IGN ? "ignored" : "default");
    }
    std::fclose(out);
}

int g_caughtFile = -1;

extern "C" void NoteCaught(int signalNumber) {
    char line[4] = {static_cast<char>('0' + signalNumber / 10),
                    static_cast<char>('0' + signalNumber % 10), '\n', 0};
    const char* text = signalNumber < 10 ? line + 1 : line;
    [[maybe_unused]] const ssize_t written = write(g_caughtFile, text, signalNumber < 10 ? 2 : 3);
}

void CatchStops(const std::string& path) {
    g_caughtFile = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    struct sigaction action {};
    action.sa_handler = NoteCaught;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : {SIGHUP, SIGINT, SIGQUIT, SIGTERM})
        sigaction(signalNumber, &action, nullptr);
}
#endif

int Run(const std::vector<std::string>& args) {
    // As the real generator starts.
    ZYLSystem::OpenMissingStandardStreams();
    ZYLSystem::EndWithParent();
    bool isSet = false;
#if !defined(_WIN32)
    const std::string dispositions = Env("ZYL_RECORD_DISPOSITIONS", &isSet);
    if (isSet && !dispositions.empty()) RecordDispositions(dispositions);
    const std::string caught = Env("ZYL_RECORD_CAUGHT", &isSet);
    if (isSet && !caught.empty()) CatchStops(caught);
#endif
    std::string recordFile = Env("ZYL_RECORD_FILE", &isSet);
    if (isSet && !recordFile.empty()) {
        std::FILE* out = OpenForWriting(recordFile);
        if (!out) return 3;
        for (const std::string& arg : args) {
            std::fwrite(arg.data(), 1, arg.size(), out);
            std::fputc('\0', out);
        }
        std::fclose(out);
    }
    const std::string error = Env("ZYL_RECORD_ERROR", &isSet);
    if (isSet) std::fprintf(stderr, "%s\n", error.c_str());
    const std::string hold = Env("ZYL_RECORD_HOLD", &isSet);
    if (isSet && !hold.empty()) Hold(hold);
    const std::string failOnce = Env("ZYL_RECORD_FAIL_ONCE", &isSet);
    if (isSet && !failOnce.empty() &&
        std::remove(ZYLSystem::NativeSeparators(failOnce).c_str()) == 0)
        return 1;
    Env("ZYL_RECORD_NO_INDEX", &isSet);
    if (!isSet && args.size() > 1) {
        std::FILE* index = OpenForWriting(ZYLSystem::NativeSeparators(args[1]) + ".ZYLNxoIdx");
        if (!index) return 4;
        std::fputs("recorded\n", index);
        std::fclose(index);
    }
#if !defined(_WIN32)
    const std::string handshake = Env("ZYL_RECORD_HANDSHAKE", &isSet);
    if (isSet && !handshake.empty()) {
        if (std::FILE* ready = std::fopen((handshake + ".ready").c_str(), "wb")) {
            std::fputc('r', ready);
            std::fclose(ready);
        }
        if (std::FILE* go = std::fopen((handshake + ".go").c_str(), "rb")) {
            std::fgetc(go);
            std::fclose(go);
        }
    }
    std::string signal = Env("ZYL_RECORD_SIGNAL", &isSet);
    if (isSet) std::raise(std::atoi(signal.c_str()));
#endif
    std::string status = Env("ZYL_RECORD_EXIT", &isSet);
    return isSet ? std::atoi(status.c_str()) : 0;
}

}  // namespace

#if defined(_WIN32)
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) args.push_back(ToUtf8(argv[i]));
    return Run(args);
}
#else
int main(int argc, char** argv) {
    return Run(std::vector<std::string>(argv, argv + argc));
}
#endif
