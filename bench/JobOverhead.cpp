// What the host and the library add to a job: a whole "ZYLBatch run JOBFILE" whose generator does
// nothing, against starting that generator directly, and the pieces in between (the host's own
// start, loading the library, the job inside a running host, the platform's process start).
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <fstream>
#include <sstream>
#include <string>

#include "ZYLBenchProcess.h"
#include "ZYLBenchSummary.h"
#include "batch/ZYLBatchHostModel.h"
#include "platform/ZYLFoundation.h"

namespace {

using ZYLBench::fs::path;

std::string ReadText(const path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One install root holding the null generator, an output directory and a job file that indexes
// the install root itself (so the input is coherent with the environment and the job logs no
// warning). The environment names only that install root. A second job file stops at the target
// check, before the generator is looked up: its index exists and overwriting is not asked for.
struct JobFixture {
    ZYLBench::ScratchDir scratch{"zylbench-job"};
    path root = scratch.Path() / "root";
    path output = scratch.Path() / "out";
    path jobFile = scratch.Path() / "job.ini";
    path existingOutput = scratch.Path() / "existing";
    // The same job with the real generator over an empty directory.
    path realRoot = scratch.Path() / "real-root";
    path emptyDirectory = scratch.Path() / "empty";
    path realJobFile = scratch.Path() / "real.ini";
    std::string realOutputPath = output.string() + "\\real";
    // A small tree as most jobs have: 5 directories of 10 files.
    path smallTree = scratch.Path() / "small";
    std::string smallOutputPath = output.string() + "\\small";
    path stoppingJobFile = scratch.Path() / "stopping.ini";
    path logFile = scratch.Path() / "job.log";
    path errorFile = scratch.Path() / "host.err";
    // The output path as the library hands it over: directory, backslash, file name.
    std::string outputPath = output.string() + "\\idx";
    path indexFile = output / "idx.ZYLNxoIdx";
    ZYLBench::ScopedEnv install{"ZYLInstallPath", root.string()};
    ZYLBench::ScopedEnv knowledge{"ZYLKnowledgePath", std::nullopt};
    ZYLBench::ScopedEnv graphic{"ZYLGraphicPath", std::nullopt};
    ZYLBench::ScopedEnv scratchMode{"TRV_QST_OUT", std::nullopt};

    JobFixture() {
        ZYLBench::MakeInstallRoot(root, ZYL_BENCH_NULL_GENERATOR);
        ZYLBench::fs::create_directories(output);
        ZYLBench::fs::create_directories(existingOutput);
        ZYLBench::WriteText(existingOutput / "idx.ZYLNxoIdx", "");
        ZYLBench::WriteText(jobFile, JobText(output, "1"));
        ZYLBench::WriteText(stoppingJobFile, JobText(existingOutput, "0"));
        ZYLBench::MakeInstallRoot(realRoot, ZYL_BENCH_REAL_GENERATOR);
        ZYLBench::fs::create_directories(emptyDirectory);
        ZYLBench::WriteText(realJobFile, JobText(output, "1", emptyDirectory, "real"));
        for (int d = 0; d < 5; ++d) {
            path directory = smallTree / ("d" + std::to_string(d));
            ZYLBench::fs::create_directories(directory);
            for (int f = 0; f < 10; ++f) {
                ZYLBench::WriteText(directory / ("f" + std::to_string(f) + ".txt"), "");
            }
        }
    }

    std::string JobText(const path& outputDirectory, const char* overwrite) const {
        return JobText(outputDirectory, overwrite, root, "idx");
    }

    static std::string JobText(const path& outputDirectory, const char* overwrite,
                               const path& input, const char* name) {
        return "[input]\nPathsNumber = 1\nInputDirectories1 = " + input.string() +
               "\nInputOverwrite = " + overwrite +
               "\n[output]\nOutputDirectory = " + outputDirectory.string() +
               "\nOutputFilename = " + name + "\n";
    }

    ZYLHost::BatchSetup Setup() const {
        ZYLHost::BatchSetup setup;
        setup.input = ZYLHost::ParameterMap{
            {"PathsNumber", "1"}, {"InputDirectories1", root.string()}, {"InputOverwrite", "1"}};
        setup.output =
            ZYLHost::ParameterMap{{"OutputDirectory", output.string()}, {"OutputFilename", "idx"}};
        return setup;
    }

    // After a run: the index must be there, else the figures would time a failing job.
    bool IndexWritten() {
        bool written = ZYLBench::fs::exists(indexFile);
        std::error_code error;
        ZYLBench::fs::remove(indexFile, error);
        return written;
    }
};

JobFixture& Fixture() {
    static JobFixture fixture;
    return fixture;
}

// Starts argv once per iteration and waits for it. The first run that does not end with expected
// stops the benchmark, with what went wrong and the contents of the explaining files.
void SpawnEachIteration(benchmark::State& state, const std::vector<std::string>& argv,
                        const std::string& errorFile, int expected, const std::string& what,
                        const std::vector<path>& explaining = {}) {
    for (auto _ : state) {
        if (ZYLBench::SpawnAndWait(argv, errorFile) != expected) {
            std::string why = what;
            for (const path& file : explaining) why += ReadText(file);
            state.SkipWithError(why.c_str());
            break;
        }
    }
}

// The baseline: the bench starts the generator itself, as the library would, and waits.
void BM_GeneratorDirect(benchmark::State& state) {
    JobFixture& f = Fixture();
    std::vector<std::string> argv{f.root.string() + "/code/bin/ZYLVmoGenerateIdx.exe", f.outputPath,
                                  f.root.string()};
    SpawnEachIteration(state, argv, {}, 0, "the null generator failed");
    if (!f.IndexWritten()) state.SkipWithError("no index file was written");
}

// The whole job as a user runs it: the host program, the library, the generator.
void BM_HostJob(benchmark::State& state) {
    JobFixture& f = Fixture();
    std::vector<std::string> argv{ZYL_BENCH_HOST, "run", f.jobFile.string(), "--log",
                                  f.logFile.string()};
    SpawnEachIteration(state, argv, f.errorFile.string(), 0,
                       "the job failed: ", {f.errorFile, f.logFile});
    if (!f.IndexWritten()) state.SkipWithError("no index file was written");
}

// The real generator over an empty directory, started directly.
void BM_RealGeneratorDirect(benchmark::State& state) {
    JobFixture& f = Fixture();
    std::vector<std::string> argv{(f.realRoot / "code/bin/ZYLVmoGenerateIdx.exe").string(),
                                  f.realOutputPath, f.emptyDirectory.string()};
    SpawnEachIteration(state, argv, f.errorFile.string(), 0,
                       "the generator failed: ", {f.errorFile});
}

// The same into a new index: the one of the last run is removed before each (not timed). On ext4,
// replacing an existing file by a rename makes the rename start writing the new file out first.
void BM_RealGeneratorNewIndex(benchmark::State& state) {
    JobFixture& f = Fixture();
    std::vector<std::string> argv{(f.realRoot / "code/bin/ZYLVmoGenerateIdx.exe").string(),
                                  f.realOutputPath, f.emptyDirectory.string()};
    path index = f.output / "real.ZYLNxoIdx";
    for (auto _ : state) {
        state.PauseTiming();
        std::error_code error;
        ZYLBench::fs::remove(index, error);
        state.ResumeTiming();
        if (ZYLBench::SpawnAndWait(argv, f.errorFile.string()) != 0) {
            state.SkipWithError(("the generator failed: " + ReadText(f.errorFile)).c_str());
            break;
        }
    }
}

// The real generator over 5 directories of 10 files, started directly.
void BM_RealGeneratorFiftyFiles(benchmark::State& state) {
    JobFixture& f = Fixture();
    std::vector<std::string> argv{(f.realRoot / "code/bin/ZYLVmoGenerateIdx.exe").string(),
                                  f.smallOutputPath, f.smallTree.string()};
    SpawnEachIteration(state, argv, f.errorFile.string(), 0,
                       "the generator failed: ", {f.errorFile});
}

// The whole job with the real generator over an empty directory.
void BM_HostJobRealGenerator(benchmark::State& state) {
    JobFixture& f = Fixture();
    ZYLBench::ScopedEnv install("ZYLInstallPath", f.realRoot.string());
    std::vector<std::string> argv{ZYL_BENCH_HOST, "run", f.realJobFile.string(), "--log",
                                  f.logFile.string()};
    SpawnEachIteration(state, argv, f.errorFile.string(), 0,
                       "the job failed: ", {f.errorFile, f.logFile});
}

// The whole job up to the target check, which fails: everything but the generator's start.
void BM_HostJobWithoutGenerator(benchmark::State& state) {
    JobFixture& f = Fixture();
    std::vector<std::string> argv{ZYL_BENCH_HOST, "run", f.stoppingJobFile.string(), "--log",
                                  f.logFile.string()};
    SpawnEachIteration(state, argv, f.errorFile.string(), 1,
                       "the job did not fail as expected: ", {f.errorFile});
    if (ReadText(f.logFile).find("already exists") == std::string::npos) {
        state.SkipWithError("the job did not stop at the existing index");
    }
}

// An empty program linked as the host is: the floor under the host's start.
void BM_EmptyHostStart(benchmark::State& state) {
    std::vector<std::string> argv{ZYL_BENCH_EMPTY_HOST};
    SpawnEachIteration(state, argv, {}, 0, "the empty host failed");
}

// The host's own start and exit: loader, platform library, C++ runtime, command line.
void BM_HostStart(benchmark::State& state) {
    JobFixture& f = Fixture();
    std::vector<std::string> argv{ZYL_BENCH_HOST, "--version"};
    SpawnEachIteration(state, argv, f.errorFile.string(), 0, "ZYLBatch --version failed");
}

// Loading the job library and finding its entry point, as the host does for each job.
void BM_LibraryLoad(benchmark::State& state) {
    bool stayedLoaded = false;
    for (auto _ : state) {
        void* handle = dlopen(ZYL_BENCH_JOB_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!handle || !dlsym(handle, "batchmain")) {
            state.SkipWithError(dlerror());
            break;
        }
        dlclose(handle);
    }
    // A library that cannot be unloaded makes every dlopen after the first a reference count.
    if (void* still = dlopen(ZYL_BENCH_JOB_LIBRARY, RTLD_NOW | RTLD_NOLOAD)) {
        stayedLoaded = true;
        dlclose(still);
    }
    state.SetLabel(stayedLoaded ? "stays loaded after dlclose" : "unloaded after each dlclose");
}

// The job inside a running host: set up the batch, batchmain (which starts the generator), end.
void BM_InProcessJob(benchmark::State& state) {
    JobFixture& f = Fixture();
    void* handle = dlopen(ZYL_BENCH_JOB_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    auto batchmain = handle ? reinterpret_cast<int (*)()>(dlsym(handle, "batchmain")) : nullptr;
    if (!batchmain) {
        state.SkipWithError(dlerror());
        return;
    }
    ZYLHost::BatchSetup setup = f.Setup();
    for (auto _ : state) {
        ZYLHost::BeginJob(setup);
        int answer = batchmain();
        ZYLHost::EndJob();
        if (answer != 0) {
            std::string why = "batchmain answered -1: " + ZYLHost::CapturedLog();
            state.SkipWithError(why.c_str());
            break;
        }
    }
    dlclose(handle);
    if (!f.IndexWritten()) state.SkipWithError("no index file was written");
}

// The platform's process start, as the library calls it: the command line is joined, split again
// and the program started and waited for.
void BM_PlatformStart(benchmark::State& state) {
    JobFixture& f = Fixture();
    std::string program = f.root.string() + "/code/bin/ZYLVmoGenerateIdx";
    std::string quoted = "\"" + f.outputPath + "\"";
    std::string directories = f.root.string();
    const char* argv[] = {program.c_str(), quoted.c_str(), directories.c_str(), nullptr};
    for (auto _ : state) {
        int exitStatus = 0;
        int signal = 0;
        if (ZYLStartProcess(program.c_str(), argv, 1, &exitStatus, &signal) != 0 ||
            exitStatus != 0) {
            state.SkipWithError("ZYLStartProcess failed");
            break;
        }
    }
    if (!f.IndexWritten()) state.SkipWithError("no index file was written");
}

BENCHMARK(BM_GeneratorDirect)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HostJob)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EmptyHostStart)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HostStart)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HostJobWithoutGenerator)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LibraryLoad)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InProcessJob)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlatformStart)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RealGeneratorDirect)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HostJobRealGenerator)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RealGeneratorNewIndex)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RealGeneratorFiftyFiles)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    ZYLBench::Summary summary;
    summary.ratios = {
        {"whole job / generator alone", "BM_HostJob", "BM_GeneratorDirect", 3},
        {"generator, empty directory / do-nothing generator", "BM_RealGeneratorDirect",
         "BM_GeneratorDirect", 1.5},
        {"  the same into a new index", "BM_RealGeneratorNewIndex", "BM_GeneratorDirect", 1.5},
        {"generator, 5 directories of 10 files / do-nothing generator",
         "BM_RealGeneratorFiftyFiles", "BM_GeneratorDirect", 2},
        {"empty C++ host / generator alone", "BM_EmptyHostStart", "BM_GeneratorDirect", 0},
        {"job in a running host / generator alone", "BM_InProcessJob", "BM_GeneratorDirect", 0},
        {"platform start / posix_spawn", "BM_PlatformStart", "BM_GeneratorDirect", 0},
        {"the same with the real generator, empty input", "BM_HostJobRealGenerator",
         "BM_RealGeneratorDirect", 0}};
    summary.differences = {
        {"whole job beyond the generator", "BM_HostJob", "BM_GeneratorDirect"},
        {"  empty C++ host beyond the generator", "BM_EmptyHostStart", "BM_GeneratorDirect"},
        {"  host start beyond an empty C++ host", "BM_HostStart", "BM_EmptyHostStart"},
        {"  library load and job in a new host", "BM_HostJobWithoutGenerator", "BM_HostStart"},
        {"  generator found, started, waited for", "BM_HostJob", "BM_HostJobWithoutGenerator"},
        {"job in a running host beyond the generator", "BM_InProcessJob", "BM_GeneratorDirect"},
        {"generator: replacing the index beyond a new one", "BM_RealGeneratorDirect",
         "BM_RealGeneratorNewIndex"}};
    // Process starts drift with the machine's load: interleaving the repetitions of all the
    // benchmarks lets every figure see the same drift.
    summary.defaultFlags = {"--benchmark_enable_random_interleaving=true"};
    return ZYLBench::RunAndSummarize(argc, argv, summary);
}
