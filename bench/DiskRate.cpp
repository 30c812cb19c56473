// The disk's own rate of random 4 KiB reads at a given number of reads in flight, past the page
// cache: writes a file of the given size on the disk (real data, so that every read goes to the
// device; kept when it is already large enough), then for each depth runs that many threads, each
// reading one random aligned block at a time with O_DIRECT for the given time, and prints
//   depth D: R reads/s
// one line per depth. A cold walk's reads are mostly single blocks at random places too, so the
// walk's time can be set beside the time this disk needs for as many reads at its best depth.
//
// Usage: ZYLBenchDiskRate --file PATH [--size-mib N] [--seconds S] DEPTH...
//   --size-mib N  the file's size (default 1024)
//   --seconds S   how long each depth reads (default 2)
//   DEPTH         reads in flight, e.g. 1 8 64 (default 64)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr size_t kBlock = 4096;

int Usage() {
    std::fputs("usage: ZYLBenchDiskRate --file PATH [--size-mib N] [--seconds S] DEPTH...\n",
               stderr);
    return 2;
}

// Fills the file with data that no file system can leave unwritten (no holes, no zero pages).
bool WriteFile(const char* path, std::uint64_t size) {
    struct stat status;
    if (stat(path, &status) == 0 && static_cast<std::uint64_t>(status.st_size) >= size) return true;
    int descriptor = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (descriptor < 0) return false;
    std::vector<std::uint64_t> chunk((size_t{1} << 20) / sizeof(std::uint64_t));
    std::uint64_t state = 0x9e3779b97f4a7c15ULL;
    bool written = true;
    for (std::uint64_t done = 0; done < size && written; done += chunk.size() * 8) {
        for (std::uint64_t& word : chunk) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            word = state;
        }
        written = write(descriptor, chunk.data(), chunk.size() * 8) ==
                  static_cast<ssize_t>(chunk.size() * 8);
    }
    written = written && fsync(descriptor) == 0;
    close(descriptor);
    return written;
}

// Reads random blocks with depth threads for the given time; the reads completed per second.
double ReadsPerSecond(const char* path, std::uint64_t blocks, unsigned depth, double seconds) {
    std::atomic<bool> stop{false};
    std::atomic<std::uint64_t> total{0};
    std::atomic<bool> failed{false};
    std::vector<std::thread> readers;
    auto started = std::chrono::steady_clock::now();
    for (unsigned i = 0; i < depth; ++i) {
        readers.emplace_back([&, i] {
            int descriptor = open(path, O_RDONLY | O_DIRECT | O_CLOEXEC);
            void* buffer = nullptr;
            if (descriptor < 0 || posix_memalign(&buffer, kBlock, kBlock) != 0) {
                failed = true;
                if (descriptor >= 0) close(descriptor);
                return;
            }
            std::uint64_t state = 0x2545f4914f6cdd1dULL * (i + 1);
            std::uint64_t count = 0;
            while (!stop.load(std::memory_order_relaxed)) {
                state ^= state << 13;
                state ^= state >> 7;
                state ^= state << 17;
                off_t at = static_cast<off_t>((state % blocks) * kBlock);
                if (pread(descriptor, buffer, kBlock, at) != static_cast<ssize_t>(kBlock)) {
                    failed = true;
                    break;
                }
                ++count;
            }
            total += count;
            std::free(buffer);
            close(descriptor);
        });
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    stop = true;
    for (std::thread& reader : readers) reader.join();
    double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return failed ? -1 : static_cast<double>(total.load()) / elapsed;
}

}  // namespace

int main(int argc, char** argv) {
    const char* path = nullptr;
    std::uint64_t sizeMib = 1024;
    double seconds = 2;
    std::vector<unsigned> depths;
    for (int at = 1; at < argc; ++at) {
        std::string argument = argv[at];
        if (argument == "--file" && at + 1 < argc) {
            path = argv[++at];
        } else if (argument == "--size-mib" && at + 1 < argc) {
            sizeMib = std::strtoull(argv[++at], nullptr, 10);
        } else if (argument == "--seconds" && at + 1 < argc) {
            seconds = std::strtod(argv[++at], nullptr);
        } else if (!argument.empty() && argument[0] != '-') {
            depths.push_back(static_cast<unsigned>(std::strtoul(argument.c_str(), nullptr, 10)));
        } else {
            return Usage();
        }
    }
    if (!path || sizeMib == 0 || seconds <= 0) return Usage();
    if (depths.empty()) depths.push_back(64);
    if (!WriteFile(path, sizeMib << 20)) {
        std::fprintf(stderr, "ZYLBenchDiskRate: cannot write %s: %s\n", path, std::strerror(errno));
        return 1;
    }
    for (unsigned depth : depths) {
        if (depth == 0) return Usage();
        double rate = ReadsPerSecond(path, (sizeMib << 20) / kBlock, depth, seconds);
        if (rate < 0) {
            std::fprintf(stderr, "ZYLBenchDiskRate: O_DIRECT reads of %s failed\n", path);
            return 1;
        }
        std::printf("depth %u: %.0f reads/s\n", depth, rate);
    }
    return 0;
}
