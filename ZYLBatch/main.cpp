// ZYLBatch, the batch host program: runs one batch job of the job library from a job file, or
// calls its command-line entry. See HostProgram.h and docs/HOST.md.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "HostProgram.h"

#if defined(_WIN32)
#include <cwchar>

#include "HostFiles.h"
#endif

namespace {

int Main(const std::vector<std::string>& args) {
    try {
        return ZYLBatch::RunHostProgram(args);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "ZYLBatch: %s\n", error.what());
        return 2;
    }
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
