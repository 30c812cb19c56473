// Faults around the generator, each through the whole job (batchmain, real child processes): the
// job answers -1 with the documented line, and an index written by an earlier job is byte for byte
// what it was, with nothing left beside it. Cases that the generation run's and the job's own tests
// already prove exactly are not repeated here (docs/RELIABILITY.md lists them).
#include <gtest/gtest.h>

#include "ReliabilityJob.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

#include "GeneratorKiller.h"
#include "ZYLChildProcess.h"
#include "ZYLSmallFileSystem.h"
#endif

namespace ZYLReliability {
namespace {

const std::vector<int> kReachedTheRun = {1, 100};

#if !defined(_WIN32)
std::string MakeLargeTree(const fs::path& root, int files);
#endif

class GeneratorFaults : public RealGeneratorJob {
  protected:
    // Runs a job over input with overwriting asked for, over the earlier index, and checks the
    // outcome that every fault here must give: -1 with this log, the index unchanged, no leftover.
    void ExpectFailureKeepsTheIndex(const std::string& input, const std::string& runLog,
                                    const std::string& earlier) {
        const JobOutcome outcome = RunBatchMain(JobSetup({input}, true, Output()));
        EXPECT_EQ(outcome.answer, -1);
        EXPECT_EQ(outcome.states, kReachedTheRun);
        EXPECT_EQ(outcome.log, BeforeTheRun(input, Output()) + runLog);
        EXPECT_EQ(ZYLTest::ReadFile(IndexFile()), earlier);
        EXPECT_EQ(Names(m_output), std::vector<std::string>{"idx.ZYLNxoIdx"});
    }

#if !defined(_WIN32)
    // A job over a tree large enough that its generator is still writing when a signal comes,
    // with the index a full run writes and an earlier one to stand in the output directory.
    struct LargeJob {
        std::string complete;
        std::string earlier;
        fs::path file;
    };
    LargeJob MakeLargeJob() {
        const std::string large = MakeLargeTree(m_temp.Path() / "large", 3000);
        Declare({large});
        LargeJob job;
        job.complete = WriteIndex(large);
        job.earlier = WriteIndex(m_small);
        job.file = m_temp.Path() / "large.job";
        ZYLTest::WriteFile(job.file, "[input]\nPathsNumber = 1\nInputDirectories1 = " + large +
                                         "\nInputOverwrite = 1\n[output]\nOutputDirectory = " +
                                         Output() + "\nOutputFilename = idx\n");
        return job;
    }

    // What every attempt at a signal leaves: the earlier index or the complete new one, and
    // nothing else in the output directory. True when the host ended by itself, the job over
    // before the signal, which leaves the complete index.
    bool EndedBeforeTheSignal(int status, const LargeJob& job, std::string& index) {
        index = ZYLTest::ReadFile(IndexFile());
        EXPECT_TRUE(index == job.earlier || index == job.complete) << index.substr(0, 200);
        EXPECT_EQ(Names(m_output), std::vector<std::string>{"idx.ZYLNxoIdx"});
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
        EXPECT_EQ(index, job.complete);
        return true;
    }
#endif
};

TEST_F(GeneratorFaults, GeneratorThatDoesNotRunOrFailsKeepsTheEarlierIndex) {
    const std::string earlier = WriteIndex(m_small);
    const std::string bare = ZYLTest::Utf8(m_temp.Path() / "bare");
    fs::create_directories(ZYLTest::FromUtf8(bare));
    const fs::path plainRoot =
        ZYLTest::MakeInstallRoot(m_temp.Path() / "plain", ZYLTest::RealGenerator());
    const fs::path plainGenerator = plainRoot / "code" / "bin" / "ZYLVmoGenerateIdx.exe";
#if defined(_WIN32)
    // Windows runs any file whose content is a program: this one's is not.
    ZYLTest::WriteFile(plainGenerator, "not a program\n");
#else
    fs::permissions(plainGenerator, fs::perms::owner_read | fs::perms::owner_write |
                                        fs::perms::group_read | fs::perms::others_read);
#endif
    const std::string missing = ZYLTest::Utf8(m_temp.Path() / "missing");
    const std::string file = ZYLTest::Utf8(m_temp.Path() / "file");
    Touch(ZYLTest::FromUtf8(file));
    Declare({missing, file});

    struct Case {
        const char* name;
        std::optional<std::string> installPath;  // in place of the fixture's
        std::string input;
        std::string runLog;
    };
    const Case cases[] = {
        {"no generator under the install roots", bare + ";" + m_small, m_small,
         "ERROR : Impossible to find the command to execute\n"},
        {"generator not executable", ZYLTest::Utf8(plainRoot) + ";" + m_small, m_small,
         CommandLines(ZYLTest::Utf8(plainRoot) + "\\code\\bin\\ZYLVmoGenerateIdx", OutputPath(),
                      m_small) +
             "ERROR : Impossible to launch the command\n"},
        {"generator exits with 1: the input directory is missing", std::nullopt, missing,
         CommandLines(Generator(), OutputPath(), missing) + kCommandFailed},
        {"generator exits with 1: the input directory is a file", std::nullopt, file,
         CommandLines(Generator(), OutputPath(), file) + kCommandFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<ZYLTest::ScopedEnv> roots;
        if (c.installPath) roots.emplace("ZYLInstallPath", *c.installPath);
        ExpectFailureKeepsTheIndex(c.input, c.runLog, earlier);
    }
}

TEST_F(GeneratorFaults, WriteProtectedTargetsKeepTheEarlierIndex) {
    const std::string earlier = WriteIndex(m_small);
    const fs::path open = m_temp.Path() / "open";
    fs::create_directories(open);
    fs::permissions(open, fs::perms::all);
    fs::copy_file(IndexFile(), open / "idx.ZYLNxoIdx");
    ZYLTest::MakeReadOnly(open / "idx.ZYLNxoIdx");
#if defined(_WIN32)
    // A directory's read-only attribute does not keep files out of it on Windows.
    const std::vector<fs::path> directories = {open};
    const std::string expected = "-1|ERROR : The output file is write protected\n|1|1\n";
#else
    ZYLTest::MakeReadOnly(m_output);
    const std::vector<fs::path> directories = {m_output, open};
    const std::string expected =
        "-1|ERROR : The output directory is write protected\n|1|1\n"
        "-1|ERROR : The output file is write protected\n|1|1\n";
#endif

    const std::string answer = ZYLTest::RunUnprivileged([&] {
        std::string result;
        for (const fs::path& directory : directories) {
            const JobOutcome outcome =
                RunBatchMain(JobSetup({m_small}, true, ZYLTest::Utf8(directory)));
            result += std::to_string(outcome.answer) + "|" +
                      outcome.log.substr(BeforeTheRun(m_small, ZYLTest::Utf8(directory)).size()) +
                      "|" +
                      std::to_string(ZYLTest::ReadFile(directory / "idx.ZYLNxoIdx") == earlier) +
                      "|" + std::to_string(Names(directory).size()) + "\n";
        }
        return result;
    });
    EXPECT_EQ(answer, expected);
}

#if !defined(_WIN32)

// A tree whose index is large: files with long names deep below the root, so that writing the
// index takes many large writes.
std::string MakeLargeTree(const fs::path& root, int files) {
    fs::path deep = root;
    for (int level = 0; level < 8; ++level)
        deep /= std::string(200, static_cast<char>('a' + level));
    for (int i = 0; i < files; ++i) Touch(deep / (std::to_string(i) + std::string(190, 'f')));
    return ZYLTest::Utf8(root);
}

// The file size limit ends the generator by SIGXFSZ in the middle of its writes, always at the
// same byte: its own handler removes the temporary file.
TEST_F(GeneratorFaults, GeneratorEndedBySignalWhileWritingKeepsTheEarlierIndex) {
    const std::string earlier = WriteIndex(m_small);
    const std::string large = MakeLargeTree(m_temp.Path() / "large", 100);
    Declare({large});

    struct rlimit previous {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    struct rlimit limited = previous;
    limited.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const JobOutcome outcome = RunBatchMain(JobSetup({large}, true, Output()));
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &previous), 0);

    EXPECT_EQ(outcome.answer, -1);
    EXPECT_EQ(outcome.log, BeforeTheRun(large, Output()) +
                               CommandLines(Generator(), OutputPath(), large) + kCommandFailed);
    EXPECT_EQ(ZYLTest::ReadFile(IndexFile()), earlier);
    EXPECT_EQ(Names(m_output), std::vector<std::string>{"idx.ZYLNxoIdx"});
}

// A signal from outside, sent the moment the generator's temporary file appears. Whenever the
// signal lands before the rename, the earlier index stays; if the generator was quicker, the
// index is the complete new one, never a part of it. SIGTERM lets the generator remove its
// temporary file; after SIGKILL nothing can, and the file stays beside the intact index.
TEST_F(GeneratorFaults, GeneratorKilledWhileWritingNeverLeavesAPartialIndex) {
    const std::string large = MakeLargeTree(m_temp.Path() / "large", 3000);
    Declare({large});
    const std::string complete = WriteIndex(large);
    const std::string earlier = WriteIndex(m_small);
    const std::string failedLog = BeforeTheRun(large, Output()) +
                                  CommandLines(Generator(), OutputPath(), large) + kCommandFailed;

    for (int signalNumber : {SIGKILL, SIGTERM}) {
        const std::string name = signalNumber == SIGKILL ? "KILL" : "TERM";
        SCOPED_TRACE(name);
        int kept = 0;
        int attempt = 0;
        for (; attempt < 20 && kept < 2; ++attempt) {
            ZYLTest::WriteFile(IndexFile(), earlier);
            GeneratorKiller killer(m_output, "idx.ZYLNxoIdx", signalNumber);
            const JobOutcome outcome = RunBatchMain(JobSetup({large}, true, Output()));
            const bool sent = killer.Stop();

            const std::string index = ZYLTest::ReadFile(IndexFile());
            ASSERT_TRUE(index == earlier || index == complete) << index.substr(0, 200);
            if (outcome.answer == 0) {
                EXPECT_EQ(index, complete);
                continue;
            }
            EXPECT_TRUE(sent);
            EXPECT_EQ(outcome.log, failedLog);
            EXPECT_EQ(outcome.states, kReachedTheRun);
            if (index == earlier) ++kept;
            std::vector<std::string> names = Names(m_output);
            names.erase(names.begin());  // the index, which sorts first
            if (signalNumber == SIGKILL && names.size() == 1 &&
                names[0].rfind("idx.ZYLNxoIdx.tmp", 0) == 0) {
                fs::remove(m_output / names[0]);
                names.clear();
            }
            EXPECT_EQ(names, std::vector<std::string>{});
        }
        EXPECT_GE(kept, 1) << "no signal landed while the generator wrote";
        RecordProperty("kept_" + name, kept);
        RecordProperty("attempts_" + name, attempt);
    }
}

TEST_F(GeneratorFaults, DiskFullWhileTheGeneratorWritesOnASmallFileSystem) {
    const std::string large = MakeLargeTree(m_temp.Path() / "large", 100);
    Declare({large});
    const std::string failedLog = BeforeTheRun(large, Output()) +
                                  CommandLines(Generator(), OutputPath(), large) + kCommandFailed;

    // 64 KiB hold the earlier index of the small tree, not the 180 KiB of the large one.
    const ZYLTest::ContainedOutcome outcome =
        ZYLTest::RunOnSmallFileSystem(m_output, 64 * 1024, [&] {
            const std::string earlier = WriteIndex(m_small);
            const JobOutcome job = RunBatchMain(JobSetup({large}, true, Output()));
            const bool same = !earlier.empty() && ZYLTest::ReadFile(IndexFile()) == earlier;
            const std::vector<std::string> names = Names(m_output);
            return std::to_string(job.answer) + "|" + std::to_string(job.log == failedLog) + "|" +
                   std::to_string(same) + "|" + (names.empty() ? "" : names.back()) + "|" +
                   std::to_string(names.size());
        });
    if (!outcome.mounted) GTEST_SKIP() << outcome.cause;
    EXPECT_EQ(outcome.report, "-1|1|1|idx.ZYLNxoIdx|1");
}

// Starts ZYLBatch with these arguments, standard output to out (a descriptor) and standard error to
// errors; the stop signals at their defaults whatever this process does with them, no core file,
// and SIGCHLD ignored when asked, as a careless parent leaves it.
pid_t StartHost(const std::vector<std::string>& arguments, int out, const fs::path& errors,
                bool ignoreChildSignal) {
    const int errorFile = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ZYLTest::StartConditions conditions;
    conditions.output = out;
    conditions.error = errorFile;
    if (ignoreChildSignal) conditions.ignoredSignals = {SIGCHLD};
    const pid_t pid = ZYLTest::StartProgramAs(ZYLTest::RunnableBuildPath(ZYL_BATCH_PROGRAM),
                                              arguments, conditions);
    close(errorFile);
    return pid;
}

// How long a test waits for a host or its generator before it fails: far more than any takes.
constexpr std::chrono::seconds kBound{120};

// The process id that the held generator wrote; -1 when the host ended first or none held within
// the bound.
pid_t HeldGenerator(const fs::path& hold, pid_t host) {
    const fs::path pidFile = hold.string() + ".pid";
    const auto end = std::chrono::steady_clock::now() + kBound;
    while (!fs::exists(pidFile)) {
        int status = 0;
        if (waitpid(host, &status, WNOHANG) != 0) return -1;
        if (std::chrono::steady_clock::now() >= end) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return static_cast<pid_t>(std::stol(ZYLTest::ReadFile(pidFile)));
}

// The host stopped the moment its real generator's temporary file appears, by each of the four
// signals in turn: the host ends by it, the generator removes its temporary file, and the index is
// the earlier one, or the complete new one when the generator was quicker.
TEST_F(GeneratorFaults, HostStoppedWhileTheGeneratorWritesLeavesNoTemporaryFile) {
    const LargeJob job = MakeLargeJob();
    const std::string& earlier = job.earlier;
    const fs::path& jobFile = job.file;
    const int stops[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    int kept = 0;
    int attempt = 0;
    for (; attempt < 40 && kept < 4; ++attempt) {
        const int stop = stops[attempt % 4];
        SCOPED_TRACE("signal " + std::to_string(stop));
        ZYLTest::WriteFile(IndexFile(), earlier);
        const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
        GeneratorKiller killer(m_output, "idx.ZYLNxoIdx", stop, true);
        const pid_t host = StartHost({"run", jobFile.string(), "--log", m_temp.Str() + "/log"},
                                     devNull, m_temp.Path() / "stderr", false);
        close(devNull);
        ASSERT_GT(host, 0);
        int status = 0;
        const bool ended = ZYLTest::WaitWithin(host, kBound, status);
        const bool sent = killer.Stop();
        ASSERT_TRUE(ended) << "the host did not end within " << kBound.count() << " s";
        const pid_t orphan = waitpid(-1, nullptr, WNOHANG);
        const int orphanError = errno;
        EXPECT_TRUE(orphan == -1 && orphanError == ECHILD) << "a process outlived the host";
        while (waitpid(-1, nullptr, 0) > 0) {
        }

        std::string index;
        if (EndedBeforeTheSignal(status, job, index)) continue;
        EXPECT_TRUE(sent);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == stop) << status;
        if (index == earlier) ++kept;
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    RecordProperty("kept", kept);
    RecordProperty("attempts", attempt);
    // As below: whether a signal lands while the generator writes is the machine's timing.
    if (kept == 0 && !HasFailure()) {
        GTEST_SKIP() << "no signal landed while the generator wrote in " << attempt
                     << " attempts (each generator finished first)";
    }
}

// The host killed by SIGKILL the moment its real generator's temporary file appears: the generator,
// asked to end with its host, ends by SIGTERM and removes its temporary file. The index is the
// earlier one, or the complete new one when the generator was quicker, never written afterwards.
TEST_F(GeneratorFaults, HostKilledWhileTheGeneratorWritesTakesTheGeneratorWithIt) {
    const LargeJob job = MakeLargeJob();
    const std::string& earlier = job.earlier;
    const fs::path& jobFile = job.file;
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    int kept = 0;
    int attempt = 0;
    for (; attempt < 20 && kept < 1; ++attempt) {
        ZYLTest::WriteFile(IndexFile(), earlier);
        const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
        GeneratorKiller killer(m_output, "idx.ZYLNxoIdx", SIGKILL, true);
        const pid_t host = StartHost({"run", jobFile.string(), "--log", m_temp.Str() + "/log"},
                                     devNull, m_temp.Path() / "stderr", false);
        close(devNull);
        ASSERT_GT(host, 0);
        int status = 0;
        ASSERT_EQ(waitpid(host, &status, 0), host);
        const bool sent = killer.Stop();
        // The generator, handed to this process once its host is gone, ends within the bound.
        pid_t orphan = 0;
        int orphanStatus = 0;
        for (int i = 0; i < 3000 && orphan == 0; ++i) {
            orphan = waitpid(-1, &orphanStatus, WNOHANG);
            if (orphan == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_NE(orphan, 0) << "the generator outlived its killed host";
        while (waitpid(-1, nullptr, 0) > 0) {
        }

        std::string index;
        if (EndedBeforeTheSignal(status, job, index)) continue;
        EXPECT_TRUE(sent);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        if (orphan > 0 && WIFSIGNALED(orphanStatus)) {
            EXPECT_EQ(WTERMSIG(orphanStatus), SIGTERM);
            if (index == earlier) ++kept;
        }
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    RecordProperty("attempts", attempt);
    // Whether a kill lands while the generator writes is the machine's timing, not the program's:
    // every attempt above held its promises, and a run where none landed says so instead of
    // failing.
    if (kept == 0 && !HasFailure()) {
        GTEST_SKIP() << "no kill landed while the generator wrote in " << attempt
                     << " attempts (each generator finished first)";
    }
}

// The batch host program in a parent's hands: stopped by a signal while its generator runs,
// started with SIGCHLD ignored, writing its log into a closed pipe or onto a full device. Each test
// runs ZYLBatch over an index that an earlier job wrote, with the recording generator, and checks
// how the host ended, what it wrote to standard error and to the state file, the index, and that no
// process outlives the host.
class HostFaults : public ::testing::Test, protected RecordingJobTree {
  protected:
    enum class Log { File, ClosedPipe, Full };

    HostFaults() { ZYLTest::WriteFile(output / "idx.ZYLNxoIdx", kEarlier); }

    // Runs the host on the job file with a state file and the log as told, SIGCHLD ignored when
    // asked; given a stop, the generator holds and the host gets the stop once the generator runs.
    // This process is the subreaper of whatever the host leaves: nothing may outlive the host, the
    // held generator included. status: the host's wait status.
    void RunHost(int stop, bool ignoreChildSignal, Log log, int& status) {
        std::optional<ZYLTest::ScopedEnv> hold;
        if (stop) hold.emplace("ZYL_RECORD_HOLD", m_hold.string());
        std::vector<std::string> arguments{"run", jobFile.string(), "--state", m_states.string()};
        if (log == Log::File) arguments.insert(arguments.end(), {"--log", temp.Str() + "/log"});
        if (log == Log::Full) arguments.insert(arguments.end(), {"--log", "/dev/full"});
        ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
        int channel[2];
        ASSERT_EQ(pipe2(channel, O_CLOEXEC), 0);
        if (log == Log::ClosedPipe) close(channel[0]);
        const pid_t host = StartHost(arguments, channel[1], m_errors, ignoreChildSignal);
        close(channel[1]);
        ASSERT_GT(host, 0);

        const pid_t generator = stop ? HeldGenerator(m_hold, host) : -1;
        if (generator > 0) kill(host, stop);
        const bool ended = ZYLTest::WaitWithin(host, kBound, status);
        if (log != Log::ClosedPipe) close(channel[0]);
        // The generator was reaped by the host, not handed to this process, and is gone.
        const pid_t orphan = waitpid(-1, nullptr, WNOHANG);
        const int orphanError = errno;
        const bool generatorLeft = generator > 0 && kill(generator, 0) == 0;
        ZYLTest::WriteFile(m_hold, "");  // a generator that went on would write the index now
        while (waitpid(-1, nullptr, 0) > 0) {
        }
        prctl(PR_SET_CHILD_SUBREAPER, 0);
        ASSERT_TRUE(ended) << "the host did not end within " << kBound.count() << " s";
        ASSERT_TRUE(!stop || generator > 0) << "the host ended before its generator ran";
        EXPECT_TRUE(orphan == -1 && orphanError == ECHILD) << "a process outlived the host";
        EXPECT_FALSE(generatorLeft) << "the generator's process is still there";
    }

    // What the host left: its standard error, the state file, the index and nothing beside it.
    void ExpectLeft(const std::string& errors, const std::string& states,
                    const std::string& index) {
        EXPECT_EQ(ZYLTest::ReadFile(m_errors), errors);
        EXPECT_EQ(ZYLTest::ReadFile(m_states), states);
        EXPECT_EQ(ZYLTest::ReadFile(output / "idx.ZYLNxoIdx"), index);
        EXPECT_EQ(Names(output), std::vector<std::string>{"idx.ZYLNxoIdx"});
    }

    static inline const std::string kEarlier = "the earlier index\n";
    static inline const std::string kRecorded =
        "recorded\n";  // what the recording generator writes
    const fs::path m_states = temp.Path() / "states";
    const fs::path m_errors = temp.Path() / "stderr";
    const fs::path m_hold = temp.Path() / "hold";
};

TEST_F(HostFaults, StoppedWhileItsGeneratorRunsEndsByTheSignalAfterTheGenerator) {
    for (const int stop : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(strsignal(stop));
        fs::remove(m_states);
        fs::remove(m_hold);
        fs::remove(m_hold.string() + ".pid");
        int status = 0;
        RunHost(stop, false, Log::File, status);
        if (HasFatalFailure()) return;
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == stop) << status;
        ExpectLeft("", "1\n", kEarlier);
    }
}

TEST_F(HostFaults, StartedWithTheChildSignalIgnoredRunsTheJob) {
    int status = 0;
    ASSERT_NO_FATAL_FAILURE(RunHost(0, true, Log::File, status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ExpectLeft("", "1\n100\n", kRecorded);
}

// The job runs to its end unlogged; the failed log is a host error at the end.
TEST_F(HostFaults, ALogThatCannotBeWrittenIsAHostErrorAfterTheJob) {
    struct Case {
        const char* name;
        Log log;
        std::string errors;
    };
    const Case cases[] = {
        {"into a closed pipe", Log::ClosedPipe,
         "ZYLBatch: standard output: cannot write: Broken pipe\n"},
        {"onto a full device", Log::Full,
         "ZYLBatch: /dev/full: cannot write: No space left on device\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(m_states);
        ZYLTest::WriteFile(output / "idx.ZYLNxoIdx", kEarlier);
        int status = 0;
        RunHost(0, false, c.log, status);
        if (HasFatalFailure()) return;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
        ExpectLeft(c.errors, "1\n100\n", kRecorded);
    }
}

// The host writes its log through as the job logs it: stopped while its generator runs, it leaves
// a log that reaches the command.
TEST_F(HostFaults, AHostStoppedWhileItsGeneratorRunsLeavesItsLogUpToTheCommand) {
    ZYLTest::ScopedEnv hold("ZYL_RECORD_HOLD", m_hold.string());
    const fs::path log = temp.Path() / "log";
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t host =
        StartHost({"run", jobFile.string(), "--log", log.string()}, devNull, m_errors, false);
    close(devNull);
    ASSERT_GT(host, 0);
    const pid_t generator = HeldGenerator(m_hold, host);
    if (generator > 0) kill(host, SIGTERM);
    int status = 0;
    const bool ended = ZYLTest::WaitWithin(host, kBound, status);
    ZYLTest::WriteFile(m_hold, "");  // a generator left behind ends now
    ASSERT_TRUE(ended) << "the host did not end within " << kBound.count() << " s";
    ASSERT_GT(generator, 0) << "the host ended before its generator ran";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    const std::string text = ZYLTest::ReadFile(log);
    EXPECT_NE(text.find(ZYLTest::ExpectedLog::kCommandHeader), std::string::npos) << text;
    EXPECT_EQ(text.back(), '\n') << text;
}
#endif

// Where no file system can be mounted: the generator's own switch fails its writes as a full disk.
TEST_F(GeneratorFaults, DiskFullWhileTheGeneratorWritesByInjectedFailure) {
    const std::string large = ZYLTest::Utf8(m_temp.Path() / "large");
    for (int i = 0; i < 100; ++i) Touch(ZYLTest::FromUtf8(large) / std::to_string(i));
    Declare({large});
    const std::string earlier = WriteIndex(m_small);
    // Before the first byte, and in the middle of the index.
    for (const char* room : {"0", "300"}) {
        SCOPED_TRACE(room);
        ZYLTest::ScopedEnv full("ZYL_GENERATOR_FAIL_AFTER_BYTES", room);
        ExpectFailureKeepsTheIndex(
            large, CommandLines(Generator(), OutputPath(), large) + kCommandFailed, earlier);
    }
}

}  // namespace
}  // namespace ZYLReliability
