// How the environment work grows with the number of directories: GetEnvironmentPath with n entries
// in each of its four sources, and ArePathsCoherent with input and environment lists of n entries.
//   ZYLBenchEnvironmentScaling [--max-n=N] [benchmark flags]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "ZYLBenchFlags.h"
#include "ZYLBenchProcess.h"
#include "ZYLBenchSummary.h"
#include "ZYLVmoGenerateIdxBatch.h"
#include "batch/ZYLBatchHostModel.h"

namespace {

std::string Numbered(const char* prefix, long i) {
    char text[64];
    std::snprintf(text, sizeof text, "%s%06ld", prefix, i);
    return text;
}

std::string Joined(const std::vector<std::string>& entries) {
    std::string text;
    for (const std::string& entry : entries) {
        if (!text.empty()) text += ';';
        text += entry;
    }
    return text;
}

// n entries in each source, arranged so that every path of the merges is taken: half of the
// build-path entries are new and half lie under an install root; half of the knowledge roots are
// new and half are build-path entries; half of the graphic roots are knowledge roots and half new.
struct Sources {
    std::string install, buildPath, knowledge, graphic;

    explicit Sources(long n) {
        std::vector<std::string> roots, build, kn, gr;
        for (long i = 0; i < n; ++i) {
            roots.push_back(Numbered("/bench/install/root", i));
            if (i % 2 == 0) {
                build.push_back(Numbered("/bench/build/b", i));
                kn.push_back(Numbered("/bench/kn/k", i) + "\\resources\\knowledge");
                gr.push_back(Numbered("/bench/kn/k", i) + "\\resources\\graphic");
            } else {
                build.push_back(Numbered("/bench/install/root", i) + "\\resources\\knowledge");
                kn.push_back(Numbered("/bench/build/b", i - 1) + "\\resources\\knowledge");
                gr.push_back(Numbered("/bench/graphic/g", i));
            }
        }
        install = Joined(roots);
        buildPath = Joined(build);
        knowledge = Joined(kn);
        graphic = Joined(gr);
    }
};

void BM_GetEnvironmentPath(benchmark::State& state) {
    const long n = state.range(0);
    Sources sources(n);
    ZYLBench::ScopedEnv install("ZYLInstallPath", sources.install);
    ZYLBench::ScopedEnv knowledge("ZYLKnowledgePath", sources.knowledge);
    ZYLBench::ScopedEnv graphic("ZYLGraphicPath", sources.graphic);
    ZYLHost::BatchSetup setup;
    setup.settings["KnowledgeBuildPath"] = sources.buildPath;
    ZYLHost::ScopedJob job(setup);
    int size = 0;
    for (auto _ : state) {
        ZYLListValZYLUnicodeString* directories = nullptr;
        bool found = GetEnvironmentPath(&directories);
        benchmark::DoNotOptimize(found);
        size = directories ? directories->Size() : 0;
        delete directories;
    }
    state.counters["directories"] = size;
    state.SetComplexityN(n);
}

ZYLListValZYLUnicodeString MakeList(const std::vector<std::string>& entries) {
    ZYLListValZYLUnicodeString list;
    for (const std::string& entry : entries) list.Append(entry.c_str());
    return list;
}

// Both lists hold the same n directories (the coherent case, where every entry is compared), either
// each in its own random order or both already sorted.
void CoherenceCase(benchmark::State& state, bool sorted) {
    const long n = state.range(0);
    std::vector<std::string> entries;
    for (long i = 0; i < n; ++i) {
        entries.push_back(Numbered("/data/knowledge/project", i) + "/resources");
    }
    std::mt19937 random(12345);
    std::vector<std::string> input = entries, environment = entries;
    if (sorted) {
        std::sort(input.begin(), input.end());
        std::sort(environment.begin(), environment.end());
    } else {
        std::shuffle(input.begin(), input.end(), random);
        std::shuffle(environment.begin(), environment.end(), random);
    }
    ZYLListValZYLUnicodeString inputList = MakeList(input);
    ZYLListValZYLUnicodeString environmentList = MakeList(environment);
    for (auto _ : state) {
        bool coherent = ArePathsCoherent(&inputList, &environmentList);
        if (!coherent) {
            state.SkipWithError("equal lists were found not coherent");
            break;
        }
    }
    state.SetComplexityN(n);
}

void BM_ArePathsCoherent_Shuffled(benchmark::State& state) {
    CoherenceCase(state, false);
}
void BM_ArePathsCoherent_Sorted(benchmark::State& state) {
    CoherenceCase(state, true);
}

}  // namespace

int main(int argc, char** argv) {
    const long maxN = ZYLBench::TakeLongFlag(argc, argv, "--max-n", 10000);
    std::vector<long> sizes;
    for (long n = 10; n <= maxN; n *= 10) sizes.push_back(n);
    struct Family {
        const char* name;
        void (*function)(benchmark::State&);
    };
    const Family families[] = {{"BM_GetEnvironmentPath", &BM_GetEnvironmentPath},
                               {"BM_ArePathsCoherent_Shuffled", &BM_ArePathsCoherent_Shuffled},
                               {"BM_ArePathsCoherent_Sorted", &BM_ArePathsCoherent_Sorted}};
    for (const Family& family : families) {
        auto* benchmark = benchmark::RegisterBenchmark(family.name, family.function);
        for (long n : sizes) benchmark->Arg(n);
        benchmark->Complexity(benchmark::oAuto)->Unit(benchmark::kMicrosecond);
    }
    ZYLBench::Summary summary;
    summary.growths = {
        {"GetEnvironmentPath, n entries in each source", "BM_GetEnvironmentPath", sizes, false},
        {"ArePathsCoherent, n entries each, shuffled", "BM_ArePathsCoherent_Shuffled", sizes, true},
        {"ArePathsCoherent, n entries each, sorted", "BM_ArePathsCoherent_Sorted", sizes, true}};
    return ZYLBench::RunAndSummarize(argc, argv, summary);
}
