// ZYLBatch, the batch host program: runs one batch job of the job library from a job file, or
// calls its command-line entry. See HostProgram.h and docs/HOST.md.
#include <cstdio>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "HostProgram.h"

#if defined(_WIN32)
#include <cwchar>

#include "HostFiles.h"
#else
#include <csignal>
#endif

namespace {

// What a parent left behind must not change the job: an ignored SIGCHLD would let the system reap
// the generator and lose its exit status; a log that cannot be written (a closed pipe) is a host
// error reported at the end, not a SIGPIPE in the middle of the job.
void SetSignalDispositions() {
#if !defined(_WIN32)
    std::signal(SIGCHLD, SIG_DFL);
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

int Main(const std::vector<std::string>& args) {
    SetSignalDispositions();
    // Every host error names its cause in words, never the type of an exception.
    try {
        return ZYLBatch::RunHostProgram(args);
    } catch (const std::bad_alloc&) {
        std::fputs("ZYLBatch: out of memory\n", stderr);
    } catch (const std::length_error&) {
        // A size past what a string or vector can hold: the same cause in other words.
        std::fputs("ZYLBatch: out of memory\n", stderr);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "ZYLBatch: %s\n", error.what());
    } catch (...) {
        std::fputs("ZYLBatch: an unexpected failure\n", stderr);
    }
    return 2;
}

}  // namespace

#if defined(_WIN32)
// wmain: the arguments as UTF-16, handed on as UTF-8.
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) {
        args.push_back(ZYLBatch::Utf8FromWide(argv[i], std::wcslen(argv[i])));
    }
    return Main(args);
}
#else
int main(int argc, char** argv) {
    return Main(std::vector<std::string>(argv, argv + argc));
}
#endif
