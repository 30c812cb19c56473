// A generator that does no work: it creates the empty "<output path>.ZYLNxoIdx" that the job checks
// for and exits 0, so that timing a job with it leaves only what the host and the library cost.
// Usage: ZYLBenchNullGenerator OUTPUT_PATH [DIRECTORY...]
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    static const char kExtension[] = ".ZYLNxoIdx";
    const size_t length = std::strlen(argv[1]);
    char path[4096];
    if (length + sizeof kExtension > sizeof path) return 1;
    // The library writes backslashes; on POSIX they are separators. The rule is ZYLSeparators.h's,
    // written again here so that this program links nothing and allocates nothing.
    for (size_t i = 0; i < length; ++i) path[i] = argv[1][i] == '\\' ? '/' : argv[1][i];
    std::memcpy(path + length, kExtension, sizeof kExtension);
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return 1;
    return close(fd) == 0 ? 0 : 1;
}
