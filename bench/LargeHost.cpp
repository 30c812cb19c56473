// Starting the generator from a host that holds much memory: ZYLStartProcess from a process with
// 4 GiB of touched memory against one with 64 MiB. A start that copies the page tables (fork) grows
// with the memory held; posix_spawn's vfork-style start does not. A fork+exec start is measured
// beside it, so that the figures show what copying would cost on this machine.
//   ZYLBenchLargeHost [--large-mib=N] [--small-mib=N] [benchmark flags]
#include <benchmark/benchmark.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "ZYLBenchFlags.h"
#include "ZYLBenchProcess.h"
#include "ZYLBenchSummary.h"
#include "platform/ZYLFoundation.h"

namespace {

// The memory the process holds: one anonymous mapping in small pages (no transparent huge pages,
// which would make page tables cheap to copy and hide the cost), every page written.
class HeldMemory {
  public:
    ~HeldMemory() { Release(); }

    // Holds exactly mib MiB; false when the machine has not that much to spare.
    bool Hold(size_t mib) {
        if (mib == m_mib) return true;
        Release();
        size_t bytes = mib << 20;
        if (AvailableMib() < mib + 512) return false;
        void* memory =
            mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) return false;
        madvise(memory, bytes, MADV_NOHUGEPAGE);
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        for (size_t offset = 0; offset < bytes; offset += page) {
            static_cast<volatile char*>(memory)[offset] = 1;
        }
        m_memory = memory;
        m_mib = mib;
        return true;
    }

    void Release() {
        if (m_memory) munmap(m_memory, m_mib << 20);
        m_memory = nullptr;
        m_mib = 0;
    }

  private:
    static size_t AvailableMib() {
        std::ifstream meminfo("/proc/meminfo");
        std::string name;
        size_t kib = 0;
        std::string unit;
        while (meminfo >> name >> kib >> unit) {
            if (name == "MemAvailable:") return kib >> 10;
        }
        return 0;
    }

    void* m_memory = nullptr;
    size_t m_mib = 0;
};

HeldMemory& Held() {
    static HeldMemory held;
    return held;
}

struct Target {
    ZYLBench::ScratchDir scratch{"zylbench-large"};
    std::string program = ZYL_BENCH_NULL_GENERATOR;
    std::string outputPath = (scratch.Path() / "idx").string();
    std::string quoted = "\"" + outputPath + "\"";
    std::string directory = scratch.Path().string();
};

Target& TheTarget() {
    static Target target;
    return target;
}

bool HoldOrSkip(benchmark::State& state) {
    size_t mib = static_cast<size_t>(state.range(0));
    if (Held().Hold(mib)) return true;
    std::string why = "not enough free memory to hold " + std::to_string(mib) + " MiB";
    state.SkipWithError(why.c_str());
    return false;
}

// The platform's start, as the library calls it.
void BM_StartProcess(benchmark::State& state) {
    if (!HoldOrSkip(state)) return;
    Target& t = TheTarget();
    const char* argv[] = {t.program.c_str(), t.quoted.c_str(), t.directory.c_str(), nullptr};
    for (auto _ : state) {
        int exitStatus = 0;
        int signal = 0;
        if (ZYLStartProcess(t.program.c_str(), argv, 1, &exitStatus, &signal) != 0 ||
            exitStatus != 0) {
            state.SkipWithError("ZYLStartProcess failed");
            break;
        }
    }
}

// For comparison: fork, exec, wait, which copies the page tables of the memory held.
void BM_ForkExec(benchmark::State& state) {
    if (!HoldOrSkip(state)) return;
    Target& t = TheTarget();
    char* argv[] = {t.program.data(), t.outputPath.data(), t.directory.data(), nullptr};
    for (auto _ : state) {
        pid_t pid = fork();
        if (pid == 0) {
            execv(argv[0], argv);
            _exit(127);
        }
        int status = 0;
        if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            state.SkipWithError("fork and exec failed");
            break;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    long large = ZYLBench::TakeLongFlag(argc, argv, "--large-mib", 4096);
    long small = ZYLBench::TakeLongFlag(argc, argv, "--small-mib", 64);
    // Each family runs its small size first, then its large size; the memory is released and
    // mapped anew whenever the size changes.
    for (auto* function : {&BM_StartProcess, &BM_ForkExec}) {
        const char* name = function == &BM_StartProcess ? "BM_StartProcess" : "BM_ForkExec";
        benchmark::RegisterBenchmark(name, function)
            ->Arg(small)
            ->Arg(large)
            ->UseRealTime()
            ->Unit(benchmark::kMicrosecond);
    }
    std::string s = std::to_string(small);
    std::string l = std::to_string(large);
    ZYLBench::Summary summary;
    summary.ratios = {{"ZYLStartProcess, " + l + " MiB / " + s + " MiB held",
                       "BM_StartProcess/" + l, "BM_StartProcess/" + s, 1.1},
                      {"fork+exec, " + l + " MiB / " + s + " MiB held", "BM_ForkExec/" + l,
                       "BM_ForkExec/" + s, 0},
                      {"ZYLStartProcess / fork+exec, " + l + " MiB held", "BM_StartProcess/" + l,
                       "BM_ForkExec/" + l, 0}};
    int answer = ZYLBench::RunAndSummarize(argc, argv, summary);
    Held().Release();
    return answer;
}
