// ZYLBatch running several job files: a table of runs with real job files, the recording
// generator and real child hosts, checked by exit status, the files in --log-dir, the report's
// objects and the logs on standard output; the refusals before any job starts; a stop while jobs
// run.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <thread>

#include "ReportField.h"
#include "ZYLChildProcess.h"
#include "ZYLExpectedLog.h"
#include "ZYLPinnedToOneProcessor.h"
#include "ZYLSystemError.h"
#include "report/JsonText.h"
#if !defined(_WIN32)
#include "ZYLSmallFileSystem.h"
#endif
#include "ZYLTestSupport.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <sstream>
#endif

namespace {

namespace fs = std::filesystem;
using ZYLTest::Count;
using ZYLTest::ProgramRun;
using ZYLTest::ReadFile;
using ZYLTest::ScopedEnv;
using ZYLTest::TempDir;
using ZYLTest::Utf8;
using ZYLTest::ExpectedLog::kCountHeader;
using Args = std::vector<std::string>;

const char kJobWithoutInput[] = "[output]\nOutputDirectory = x\nOutputFilename = y\n";

using ZYLHostTest::Field;
using ZYLTest::Lines;
// Standard error as POSIX writes it: a line end on Windows is CR LF.
using ZYLTest::WithoutCarriageReturns;

class BatchRun : public testing::Test {
  protected:
    BatchRun() {
        const fs::path root =
            ZYLTest::MakeInstallRoot(m_dir.Path() / "root", ZYLTest::RecordingGenerator());
        m_root = Utf8(root);
        fs::create_directories(m_dir.Path() / "out");
        fs::create_directories(m_dir.Path() / "jobs");
        m_installPath.emplace("ZYLInstallPath", m_root);
    }

    // A file in the test's directory, with the system's separators.
    std::string Path(const std::string& name) const {
        return Utf8((m_dir.Path() / ZYLTest::FromUtf8(name)).make_preferred());
    }

    // jobs/<name>: a good job writing out/<index>.ZYLNxoIdx, or one that fails at once.
    std::string Job(const std::string& name, const std::string& index, bool good = true,
                    const std::string& outputDirectory = {}) {
        const std::string out = outputDirectory.empty() ? Path("out") : outputDirectory;
        const std::string text = good
                                     ? "[input]\nPathsNumber = 1\nInputDirectories1 = \"" + m_root +
                                           "\"\nInputOverwrite = 1\n[output]\n"
                                           "OutputDirectory = \"" +
                                           out + "\"\nOutputFilename = " + index + "\n"
                                     : kJobWithoutInput;
        ZYLTest::WriteFile(m_dir.Path() / "jobs" / name, text);
        return Path("jobs/" + name);
    }

    ProgramRun Batch(const Args& args) {
        return ZYLTest::RunProgram(ZYLTest::RunnableBuildPath(ZYL_BATCH_PROGRAM), args);
    }

    // The report's job objects by job file, and its summary.
    void ReadReport(const std::string& report, std::map<std::string, std::string>& jobs,
                    std::string& summary) const {
        const std::vector<std::string> lines = Lines(ReadFile(ZYLTest::FromUtf8(report)));
        ASSERT_FALSE(lines.empty());
        summary = lines.back();
        for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
            const std::string job = Field(lines[i], "job");
            EXPECT_TRUE(jobs.emplace(job, lines[i]).second) << "twice: " << job;
        }
    }

    TempDir m_dir;
    std::string m_root;
    ScopedEnv m_scratch{"TRV_QST_OUT", std::nullopt};
    ScopedEnv m_scratchDir{"TRV_QST_TMP", std::nullopt};
    ScopedEnv m_knowledge{"ZYLKnowledgePath", std::nullopt};
    ScopedEnv m_hold{"ZYL_RECORD_HOLD", std::nullopt};
    std::optional<ScopedEnv> m_installPath;
};

// The report of a run: an object for each job, the good ones succeeded with their index and
// command, the others failed, and the summary's counts.
void ExpectReport(const std::map<std::string, std::string>& jobs, const std::string& summary,
                  const Args& ok, const Args& failed, const std::string& out) {
    EXPECT_EQ(jobs.size(), ok.size() + failed.size());
    EXPECT_EQ(Field(summary, "succeeded"), std::to_string(ok.size())) << summary;
    EXPECT_EQ(Field(summary, "failed"), std::to_string(failed.size())) << summary;
    EXPECT_EQ(Field(summary, "not_started"), "0") << summary;
    for (const std::string& job : ok) {
        const auto found = jobs.find(ZYLBatch::JsonString(job));
        ASSERT_NE(found, jobs.end()) << job;
        const std::string& line = found->second;
        EXPECT_EQ(Field(line, "outcome"), "\"succeeded\"") << line;
        EXPECT_EQ(Field(line, "cause"), "null") << line;
        EXPECT_EQ(Field(line, "status"), "0") << line;
        EXPECT_EQ(Field(line, "answer"), "0") << line;
        EXPECT_EQ(Field(line, "states"), "[1,100]") << line;
        const std::string index = out + "\\" + fs::path(job).stem().string();
        EXPECT_EQ(Field(line, "index"), ZYLBatch::JsonString(index + ".ZYLNxoIdx")) << line;
        EXPECT_NE(Field(line, "command")
                      .find(ZYLBatch::JsonString("\"" + index + "\"").substr(1, index.size() + 4)),
                  std::string::npos)
            << line;
        EXPECT_NE(Field(line, "start").find("T"), std::string::npos) << line;
    }
    for (const std::string& job : failed) {
        const auto found = jobs.find(ZYLBatch::JsonString(job));
        ASSERT_NE(found, jobs.end()) << job;
        const std::string& line = found->second;
        EXPECT_EQ(Field(line, "outcome"), "\"failed\"") << line;
        EXPECT_EQ(Field(line, "cause"),
                  "\"the job answered -1: Impossible to get input parameters\"")
            << line;
        EXPECT_EQ(Field(line, "status"), "1") << line;
        EXPECT_EQ(Field(line, "answer"), "-1") << line;
        EXPECT_EQ(Field(line, "command"), "null") << line;
    }
}

// Without --log-dir, each job's log is one block on standard output, headed by its job file.
TEST_F(BatchRun, RunsOfSeveralJobsLogEachJobAsOneBlock) {
    const std::string a = Job("a.job", "a");
    const std::string b = Job("b.job", "b");
    const std::string cc = Job("c.job", "c");
    const std::string bad = Job("bad.job", "", false);
    struct Case {
        const char* name;
        Args arguments;  // job files and options
        int status;
        Args ok;  // the jobs that succeed, in the report
        Args failed;
    };
    const Case cases[] = {
        {"one at a time", {a, b, cc, "--jobs", "1"}, 0, {a, b, cc}, {}},
        // The directory's *.job files by name: a, b, bad, c.
        {"a directory", {Path("jobs"), "--jobs=0"}, 1, {a, b, cc}, {bad}},
        {"one failing among good ones", {a, bad, cc, "--jobs", "2"}, 1, {a, cc}, {bad}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string report = Path("report.jsonl");
        Args args{"run", "--report", report};
        args.insert(args.end(), c.arguments.begin(), c.arguments.end());
        const ProgramRun run = Batch(args);
        EXPECT_EQ(run.exitStatus, c.status) << run.err;
        EXPECT_EQ(WithoutCarriageReturns(run.err),
                  c.failed.empty() ? std::string()
                                   : "ZYLBatch: 1 of " + std::to_string(c.ok.size() + 1) +
                                         " jobs did not succeed (1 failed): see the report " +
                                         report + " and the logs on standard output\n");
        std::map<std::string, std::string> jobs;
        std::string summary;
        ReadReport(report, jobs, summary);
        ExpectReport(jobs, summary, c.ok, c.failed, Path("out"));

        for (const auto* list : {&c.ok, &c.failed}) {
            for (const std::string& job : *list) {
                const std::size_t head = run.out.find("=== " + job + " ===\n");
                ASSERT_NE(head, std::string::npos) << run.out;
                const std::size_t body = head + job.size() + 9;
                const std::size_t next = run.out.find("=== ", body);
                const std::string block = run.out.substr(body, next - body);
                const bool good = job != bad;
                EXPECT_EQ(
                    block.rfind(
                        good ? kCountHeader : "ERROR : Impossible to get input parameters\n", 0),
                    0u)
                    << block;
                EXPECT_EQ(Count(block, kCountHeader), good ? 1u : 0u) << block;
            }
        }
        EXPECT_EQ(Count(run.out, "=== "), c.ok.size() + c.failed.size()) << run.out;
    }
}

// With --log-dir and --state-dir, exactly one log, one file of its own standard error and one
// state file per job, named after the job file, and nothing on standard output.
TEST_F(BatchRun, RunsOfSeveralJobsPutLogsAndStatesInDirectories) {
    const std::string a = Job("a.job", "a");
    const std::string b = Job("b.job", "b");
    const std::string cc = Job("c.job", "c");
    const std::string logs = Path("logs");
    const std::string states = Path("states");
    const std::string report = Path("report.jsonl");
    const ProgramRun run = Batch({"run", "--report", report, cc, a, b, "--jobs", "4", "--log-dir",
                                  logs, "--state-dir", states});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "");
    std::map<std::string, std::string> jobs;
    std::string summary;
    ReadReport(report, jobs, summary);
    ExpectReport(jobs, summary, {a, b, cc}, {}, Path("out"));

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(ZYLTest::FromUtf8(logs))) {
        names.push_back(Utf8(entry.path().filename()));
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (Args{"a.job.log", "a.job.stderr", "b.job.log", "b.job.stderr", "c.job.log",
                           "c.job.stderr"}));
    const std::string log = ReadFile(ZYLTest::FromUtf8(logs) / "a.job.log");
    EXPECT_EQ(log.rfind(kCountHeader, 0), 0u) << log;
    EXPECT_EQ(Count(log, kCountHeader), 1u) << log;
    EXPECT_EQ(ReadFile(ZYLTest::FromUtf8(states) / "b.job.states"), "1\n100\n");
}

TEST_F(BatchRun, OneJobFileRunsAsBeforeInThisProcess) {
    const std::string a = Job("a.job", "a");
    const ProgramRun plain = Batch({"run", a});
    EXPECT_EQ(plain.exitStatus, 0) << plain.err;
    // The log alone, byte for byte, with no heading.
    EXPECT_EQ(plain.out.rfind(ZYLTest::ExpectedLog::InputSection("1", {m_root}), 0), 0u)
        << plain.out;
    EXPECT_EQ(Count(plain.out, "=== "), 0u);

    // The batch options apply to a single job too.
    const std::string report = Path("one.jsonl");
    const ProgramRun placed =
        Batch({"run", a, "--jobs", "4", "--log-dir", Path("logs"), "--report", report});
    EXPECT_EQ(placed.exitStatus, 0) << placed.err;
    EXPECT_EQ(placed.out, "");
    EXPECT_EQ(ReadFile(m_dir.Path() / "logs" / "a.job.log"), plain.out);
    std::map<std::string, std::string> jobs;
    std::string summary;
    ReadReport(report, jobs, summary);
    ASSERT_EQ(jobs.size(), 1u);
    const std::string& line = jobs.begin()->second;
    EXPECT_EQ(Field(line, "job"), ZYLBatch::JsonString(a));
    EXPECT_EQ(Field(line, "states"), "[1,100]");
    EXPECT_EQ(Field(line, "log"), ZYLBatch::JsonString(Path("logs/a.job.log")));
    EXPECT_NE(Field(line, "command"), "null");
    EXPECT_EQ(Field(summary, "succeeded"), "1");
}

// The operator's own errors: nothing runs.
TEST_F(BatchRun, RefusedBeforeAnyJobStarts) {
    const std::string a = Job("a.job", "a");
    const std::string b = Job("b.job", "b");
    ZYLTest::WriteFile(m_dir.Path() / "file.txt", "");
    // A failure of the system in the system's own words: on Windows its own texts, not the C
    // runtime's.
#if defined(_WIN32)
    const std::string missingPath = ZYLSystem::ErrorFromSystem(ERROR_PATH_NOT_FOUND).text;
    const std::string fileInTheWay = ZYLSystem::ErrorFromSystem(ERROR_ALREADY_EXISTS).text;
#else
    const std::string missingPath = std::strerror(ENOENT);
    const std::string fileInTheWay = std::strerror(ENOTDIR);
#endif
    struct Case {
        Args args;
        std::string error;  // the whole line on standard error
    };
    const std::vector<Case> cases = {
        {{a, b, "--log", Path("log.txt")},
         "--log: names one file for one job (several: --log-dir)"},
        {{a, b, "--report", Path("no/such/dir/r.jsonl")},
         Path("no/such/dir/r.jsonl") + ": cannot open for writing: " + missingPath},
        {{a, b, "--log-dir", Path("file.txt/logs")},
         Path("file.txt/logs") + ": cannot make the directory: " + fileInTheWay},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        Args args{"run"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProgramRun run = Batch(args);
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(WithoutCarriageReturns(run.err), "ZYLBatch: " + c.error + "\n");
        EXPECT_TRUE(fs::is_empty(m_dir.Path() / "out")) << "a job ran";
    }
}

// A job that cannot run fails alone: it is reported invalid with its cause, on standard error
// before any job starts and in the report, and every other job runs. Two jobs that would write
// one index, or one log, both stay out.
TEST_F(BatchRun, AJobThatCannotRunFailsAloneAndTheOthersRun) {
    const std::string a = Job("a.job", "a");
    const std::string b = Job("b.job", "b");
    // The same index: out\ and out/ name one directory.
    const std::string same = Job("same.job", "a", true, Path("out") + "/");
    fs::create_directories(m_dir.Path() / "other");
    ZYLTest::WriteFile(m_dir.Path() / "other" / "a.job",
                       ReadFile(ZYLTest::FromUtf8(Job("oa.job", "oa"))));
    const std::string otherA = Path("other/a.job");
    const std::string broken = Path("broken.job");
    ZYLTest::WriteFile(ZYLTest::FromUtf8(broken), "[input]\nno equals sign\n");
    const std::string missing = Path("missing.job");
#if defined(_WIN32)
    const std::string missingFile = ZYLSystem::ErrorFromSystem(ERROR_FILE_NOT_FOUND).text;
#else
    const std::string missingFile = std::strerror(ENOENT);
#endif
    const std::string index = Path("out") + "\\a.ZYLNxoIdx";
    struct Case {
        const char* name;
        Args args;
        Args ran;                                                  // the jobs that succeeded
        std::vector<std::pair<std::string, std::string>> invalid;  // job, cause
        std::string unwritten;  // the index of a pair, which must not be written
    };
    std::vector<Case> cases = {
        {"one index",
         {a, b, same},
         {b},
         {{a, "the same index file as " + same + ": " + index},
          {same, "the same index file as " + a + ": " + index}},
         "out/a.ZYLNxoIdx"},
        {"one log",
         {a, otherA, b, "--log-dir", Path("logs")},
         {b},
         {{a, "the same file name as " + otherA + ": " + Path("logs/a.job.log")},
          {otherA, "the same file name as " + a + ": " + Path("logs/a.job.log")}},
         "out/oa.ZYLNxoIdx"},
        {"malformed", {a, broken, b}, {a, b}, {{broken, "line 2: a line without \"=\""}}, ""},
        {"unreadable",
         {missing, a},
         {a},
         {{missing, "cannot read the job file: " + missingFile}},
         ""},
    };
#if !defined(_WIN32)
    // The kernel follows the link before "..": link/.. is elsewhere, not the link's directory.
    fs::create_directories(m_dir.Path() / "elsewhere/sub");
    fs::create_directory_symlink("elsewhere/sub", m_dir.Path() / "link");
    const std::string plain = Job("plain.job", "a", true, Path("elsewhere"));
    const std::string linked = Job("linked.job", "a", true, Path("link") + "/..");
    cases.push_back(
        {"through a link",
         {plain, linked, b},
         {b},
         {{plain, "the same index file as " + linked + ": " + Path("elsewhere") + "\\a.ZYLNxoIdx"},
          {linked, "the same index file as " + plain + ": " + Path("link") + "/..\\a.ZYLNxoIdx"}},
         "elsewhere/a.ZYLNxoIdx"});
    // A dangling link and the directory that it names, which may come to exist during the run.
    fs::create_directory_symlink("new", m_dir.Path() / "out" / "link");
    const std::string toNew = Job("to-new.job", "n", true, Path("out/new"));
    const std::string toLink = Job("to-link.job", "n", true, Path("out/link"));
    cases.push_back(
        {"through a dangling link",
         {toNew, toLink, b},
         {b},
         {{toNew, "the same index file as " + toLink + ": " + Path("out/new") + "\\n.ZYLNxoIdx"},
          {toLink, "the same index file as " + toNew + ": " + Path("out/link") + "\\n.ZYLNxoIdx"}},
         "out/new"});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(m_dir.Path() / "out")) {
            if (!fs::is_symlink(entry.symlink_status())) fs::remove_all(entry.path());
        }
        Args args{"run", "--report", Path("r.jsonl")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProgramRun run = Batch(args);
        EXPECT_EQ(run.exitStatus, 1) << run.err;
        std::map<std::string, std::string> jobs;
        std::string summary;
        ReadReport(Path("r.jsonl"), jobs, summary);
        EXPECT_EQ(jobs.size(), c.ran.size() + c.invalid.size());
        for (const std::string& job : c.ran) {
            EXPECT_EQ(Field(jobs[ZYLBatch::JsonString(job)], "outcome"), "\"succeeded\"") << job;
        }
        const std::string err = WithoutCarriageReturns(run.err);
        for (const auto& [job, cause] : c.invalid) {
            const std::string& line = jobs[ZYLBatch::JsonString(job)];
            EXPECT_EQ(Field(line, "outcome"), "\"invalid\"") << line;
            EXPECT_EQ(Field(line, "cause"), ZYLBatch::JsonString(cause)) << line;
            EXPECT_EQ(Field(line, "start"), "null") << line;
            const std::string shown =
                cause.rfind("line ", 0) == 0 ? ":" + cause.substr(5) : ": " + cause;
            EXPECT_NE(err.find("ZYLBatch: " + job + shown + "\n"), std::string::npos) << err;
        }
        EXPECT_EQ(Field(summary, "invalid"), std::to_string(c.invalid.size())) << summary;
        EXPECT_EQ(Field(summary, "succeeded"), std::to_string(c.ran.size())) << summary;
        if (!c.unwritten.empty()) {
            EXPECT_FALSE(fs::exists(m_dir.Path() / c.unwritten)) << "one of a pair ran";
        }
    }
}

// A job runs the job file as it was checked before any job started, whatever happens to the file
// while the job waits for its turn; everything the user sees names the job file.
TEST_F(BatchRun, AJobRunsTheJobFileAsItWasChecked) {
    const std::string a = Job("a.job", "a");
    const std::string b = Job("b.job", "b");
    const std::string cc = Job("c.job", "c");
    // b's file has a name that no job reads: the warning names b's file, once.
    ZYLTest::WriteFile(ZYLTest::FromUtf8(b), ReadFile(ZYLTest::FromUtf8(b)) + "Extra = 1\n");
    const std::string hold = Path("hold");
    ZYLTest::SetEnv("ZYL_RECORD_HOLD", hold);
    const std::string report = Path("report.jsonl");
    ProgramRun run;
    std::thread runner([&] { run = Batch({"run", "--jobs=1", "--report", report, a, b, cc}); });
    // While a's generator holds, b and c wait: b is made to write another index, and c is gone.
    const fs::path pidFile = ZYLTest::FromUtf8(hold + ".pid");
    for (int i = 0; i < 6000 && !fs::exists(pidFile); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const bool held = fs::exists(pidFile);
    Job("b.job", "rewritten");
    fs::remove(ZYLTest::FromUtf8(cc));
    ZYLTest::WriteFile(ZYLTest::FromUtf8(hold), "");
    runner.join();
    ASSERT_TRUE(held) << "no generator started";

    EXPECT_EQ(run.exitStatus, 0) << run.err;
    std::vector<std::string> indexes;
    for (const auto& entry : fs::directory_iterator(m_dir.Path() / "out")) {
        indexes.push_back(Utf8(entry.path().filename()));
    }
    std::sort(indexes.begin(), indexes.end());
    EXPECT_EQ(indexes, (Args{"a.ZYLNxoIdx", "b.ZYLNxoIdx", "c.ZYLNxoIdx"}));
    EXPECT_EQ(Count(run.err, "warning"), 1u) << run.err;
    EXPECT_EQ(run.err.rfind("ZYLBatch: " + b + ":", 0), 0u) << run.err;
    for (const std::string& job : {a, b, cc}) {
        EXPECT_NE(run.out.find("=== " + job + " ===\n"), std::string::npos) << run.out;
    }
    std::map<std::string, std::string> jobs;
    std::string summary;
    ReadReport(report, jobs, summary);
    const std::string& line = jobs[ZYLBatch::JsonString(b)];
    EXPECT_EQ(Field(line, "outcome"), "\"succeeded\"") << line;
    EXPECT_EQ(Field(line, "index"), ZYLBatch::JsonString(Path("out") + "\\b.ZYLNxoIdx")) << line;
    EXPECT_EQ(Field(summary, "succeeded"), "3") << summary;
}

// A host that exits with 0 before its job is over did not run the job: the job failed.
TEST_F(BatchRun, AHostThatEndsWithZeroBeforeItsJobIsOverFailedIt) {
    const std::string a = Job("a.job", "a");
    const std::string b = Job("b.job", "b");
    const std::string report = Path("report.jsonl");
    const ProgramRun run =
        Batch({"run", a, b, "--jobs=2", "--report", report,
               "--library=" + Utf8(ZYLTest::RunnableBuildPath(ZYL_EARLY_ENDING_JOB_LIBRARY))});
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    std::map<std::string, std::string> jobs;
    std::string summary;
    ReadReport(report, jobs, summary);
    ASSERT_EQ(jobs.size(), 2u);
    for (const auto& [job, line] : jobs) {
        EXPECT_EQ(Field(line, "outcome"), "\"failed\"") << line;
        EXPECT_EQ(Field(line, "cause"), "\"ended before the job finished\"") << line;
        EXPECT_EQ(Field(line, "status"), "0") << line;
        EXPECT_EQ(Field(line, "answer"), "null") << line;
        EXPECT_EQ(Field(line, "states"), "[1]") << line;
    }
    EXPECT_EQ(Field(summary, "failed"), "2") << summary;
}

// What a job's host and its generator write to standard error stays with that job: a file beside
// its log, its report object, and on the runner's standard error lines that name the job.
TEST_F(BatchRun, EachJobsOwnStandardErrorStaysWithTheJob) {
    const std::string realRoot =
        Utf8(ZYLTest::MakeInstallRoot(m_dir.Path() / "real", ZYLTest::RealGenerator()));
    const ScopedEnv installPath("ZYLInstallPath", realRoot);
    const std::string good = Job("good.job", "good");
    const std::string missing = Path("missing");
    ZYLTest::WriteFile(m_dir.Path() / "jobs" / "bad.job",
                       "[input]\nPathsNumber = 1\nInputDirectories1 = \"" + missing +
                           "\"\nInputOverwrite = 1\n[output]\nOutputDirectory = \"" + Path("out") +
                           "\"\nOutputFilename = bad\n");
    const std::string bad = Path("jobs/bad.job");
    for (const bool logDir : {true, false}) {
        SCOPED_TRACE(logDir ? "--log-dir" : "logs on standard output");
        const std::string report = Path("report.jsonl");
        Args args{"run", good, bad, "--jobs=2", "--report", report};
        if (logDir) args.push_back("--log-dir=" + Path("logs"));
        const ProgramRun run = Batch(args);
        EXPECT_EQ(run.exitStatus, 1) << run.err;
        std::map<std::string, std::string> jobs;
        std::string summary;
        ReadReport(report, jobs, summary);
        const std::string& badLine = jobs[ZYLBatch::JsonString(bad)];
        const std::string& goodLine = jobs[ZYLBatch::JsonString(good)];
        EXPECT_EQ(Field(goodLine, "stderr"), "\"\"") << goodLine;
        // The generator's own line, as it wrote it, JSON-escaped in the report.
        const std::string generatorLine =
            "ZYLVmoGenerateIdx: cannot read directory \"" + missing + "\"";
        const std::string escaped = ZYLBatch::JsonString(generatorLine);
        const std::string errors = Field(badLine, "stderr");
        EXPECT_NE(errors.find(escaped.substr(1, escaped.size() - 2)), std::string::npos) << badLine;
        if (logDir) {
            EXPECT_EQ(errors,
                      ZYLBatch::JsonString(ReadFile(m_dir.Path() / "logs" / "bad.job.stderr")));
            EXPECT_EQ(ReadFile(m_dir.Path() / "logs" / "good.job.stderr"), "");
        }
        // On the runner's standard error, every line names its job: the bad one's only. One line
        // last says how many did not succeed and where to read why.
        std::vector<std::string> lines = Lines(WithoutCarriageReturns(run.err));
        if (!lines.empty() && lines.back().empty()) lines.pop_back();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(),
                  "ZYLBatch: 1 of 2 jobs did not succeed (1 failed): see the report " + report +
                      " and the logs " + (logDir ? "in " + Path("logs") : "on standard output"));
        lines.pop_back();
        std::size_t named = 0;
        for (const std::string& line : lines) {
            EXPECT_EQ(line.rfind("ZYLBatch: " + bad + ": ", 0), 0u) << line;
            if (line.find(generatorLine) != std::string::npos) ++named;
        }
        EXPECT_EQ(named, 1u) << run.err;
    }
}

// A slot's standard-error file serves its jobs one after the other: each job starts it empty, so
// that an earlier job's longer output never shows under a later job's name.
TEST_F(BatchRun, AJobsStandardErrorHoldsNothingOfTheJobBeforeItInItsSlot) {
    const std::string realRoot =
        Utf8(ZYLTest::MakeInstallRoot(m_dir.Path() / "real", ZYLTest::RealGenerator()));
    const ScopedEnv installPath("ZYLInstallPath", realRoot);
    const std::string longName(120, 'm');
    std::vector<std::string> jobFiles;
    for (const std::string& missing : {longName, std::string("m")}) {
        ZYLTest::WriteFile(m_dir.Path() / "jobs" / (missing + ".job"),
                           "[input]\nPathsNumber = 1\nInputDirectories1 = \"" + Path(missing) +
                               "\"\nInputOverwrite = 1\n[output]\nOutputDirectory = \"" +
                               Path("out") + "\"\nOutputFilename = " + missing + "\n");
        jobFiles.push_back(Path("jobs/" + missing + ".job"));
    }
    const std::string report = Path("report.jsonl");
    const ProgramRun run = Batch({"run", jobFiles[0], jobFiles[1], "--jobs=1", "--report", report});
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    std::map<std::string, std::string> jobs;
    std::string summary;
    ReadReport(report, jobs, summary);
    const std::string& shortLine = jobs[ZYLBatch::JsonString(jobFiles[1])];
    const std::string generatorLine =
        ZYLBatch::JsonString("ZYLVmoGenerateIdx: cannot read directory \"" + Path("m") + "\"");
    EXPECT_NE(Field(shortLine, "stderr").find(generatorLine.substr(1, generatorLine.size() - 2)),
              std::string::npos)
        << shortLine;
    // Any piece of the long name is the earlier job's.
    const std::string piece(20, 'm');
    EXPECT_EQ(Field(shortLine, "stderr").find(piece), std::string::npos) << shortLine;
    for (const std::string& line : Lines(run.err)) {
        if (line.find(piece + "\"") == std::string::npos) continue;
        EXPECT_EQ(line.rfind("ZYLBatch: " + jobFiles[0] + ": ", 0), 0u) << line;
    }
}

#if !defined(_WIN32)
// On a terminal, one progress line redrawn in place: taken away for each line that a job's host
// writes (which then starts at the line's start), and left standing with the last counts, and
// after it the line that says how many did not succeed, as off a terminal.
TEST_F(BatchRun, ATerminalSeesOneProgressLineRedrawnInPlace) {
    const std::string noTerminal = ZYLTest::PseudoTerminalSkipReason();
    if (!noTerminal.empty()) GTEST_SKIP() << noTerminal;
    const std::string realRoot =
        Utf8(ZYLTest::MakeInstallRoot(m_dir.Path() / "real", ZYLTest::RealGenerator()));
    const ScopedEnv installPath("ZYLInstallPath", realRoot);
    const std::string good = Job("good.job", "good");
    ZYLTest::WriteFile(m_dir.Path() / "jobs" / "bad.job",
                       "[input]\nPathsNumber = 1\nInputDirectories1 = \"" + Path("missing") +
                           "\"\nInputOverwrite = 1\n[output]\nOutputDirectory = \"" + Path("out") +
                           "\"\nOutputFilename = bad\n");
    const std::string bad = Path("jobs/bad.job");
    const ZYLTest::ErrorOutputRun run = ZYLTest::RunWithTerminalErrorOutput(
        ZYLTest::RunnableBuildPath(ZYL_BATCH_PROGRAM),
        {"run", good, bad, "--jobs=1", "--log-dir=" + Path("logs")});
    EXPECT_EQ(run.status, 1) << run.errorOutput;
    const std::string& err = run.errorOutput;
    const std::string first = "\rZYLBatch: 0/2 done, 1 running, 0 failed, 0:0";
    EXPECT_EQ(err.rfind(first, 0), 0u) << err;
    // The job's line starts where a cleared progress line leaves the cursor: blanks over the
    // whole line between two carriage returns.
    const std::size_t jobLine = err.find("ZYLBatch: " + bad + ": ");
    ASSERT_NE(jobLine, std::string::npos) << err;
    ASSERT_GT(jobLine, first.size());
    EXPECT_EQ(err[jobLine - 1], '\r') << err;
    const std::size_t blanksFrom = err.rfind('\r', jobLine - 2) + 1;
    EXPECT_GE(jobLine - 1 - blanksFrom, first.size()) << err;
    EXPECT_EQ(err.find_first_not_of(' ', blanksFrom), jobLine - 1) << err;
    // The last counts stay, and end the output (the terminal shows each line end as "\r\n").
    const std::string last = "\rZYLBatch: 2/2 done, 0 running, 1 failed, 0:0";
    const std::size_t lastAt = err.rfind(last);
    ASSERT_NE(lastAt, std::string::npos) << err;
    const std::string missed =
        "ZYLBatch: 1 of 2 jobs did not succeed (1 failed): see no report "
        "(--report FILE) and the logs in " +
        Path("logs") + "\r\n";
    EXPECT_EQ(err.find(" elapsed\r\n" + missed, lastAt), err.size() - missed.size() - 10) << err;
}
#endif

TEST_F(BatchRun, ValuesThatStartWithADashReachEveryJobAsValues) {
    const std::string a = Job("a.job", "a");
    const std::string b = Job("b.job", "b");
    const fs::path previous = fs::current_path();
    fs::current_path(m_dir.Path());
    fs::create_directories("-tmp");
    ProgramRun placed;
    ProgramRun scratch;
    {
        // A relative temporary directory that starts with "-" holds the run's own files.
        const ScopedEnv tmpdir("TMPDIR", "-tmp");
        const ScopedEnv tmp("TMP", "-tmp");
        const ScopedEnv temp("TEMP", "-tmp");
        placed = Batch({"run", a, b, "--log-dir=-logs", "--state-dir=-x"});
        scratch = Batch({"run", a, b, "--report=-report.jsonl"});
    }
    fs::current_path(previous);
    EXPECT_EQ(placed.exitStatus, 0) << placed.err;
    EXPECT_EQ(placed.err, "");
    EXPECT_EQ(ReadFile(m_dir.Path() / "-logs" / "a.job.log").rfind("Number of paths", 0), 0u);
    EXPECT_EQ(ReadFile(m_dir.Path() / "-x" / "b.job.states"), "1\n100\n");
    EXPECT_EQ(scratch.exitStatus, 0) << scratch.err;
    EXPECT_EQ(scratch.err, "");
    EXPECT_EQ(Count(scratch.out, "Number of paths to scan"), 2u) << scratch.out;
    std::map<std::string, std::string> jobs;
    std::string summary;
    ReadReport(Path("-report.jsonl"), jobs, summary);
    EXPECT_EQ(Field(summary, "succeeded"), "2") << summary;
    EXPECT_TRUE(fs::is_empty(m_dir.Path() / "-tmp")) << "the run's files were left behind";
}

// A job file that is not a regular file is refused at once: a FIFO would block its reading for
// ever, a device would be read as a job file.
TEST_F(BatchRun, AJobFileThatIsNotARegularFileIsRefusedWithoutWaiting) {
    const std::string a = Job("a.job", "a");
    const std::string refusal = ": cannot read the job file: not a regular file\n";
    struct Case {
        Args jobFiles;
        std::string refused;  // the job file that the one line names
    };
    std::vector<Case> cases;
#if defined(_WIN32)
    cases.push_back({{"NUL"}, "NUL"});
    cases.push_back({{a, "NUL"}, "NUL"});
#else
    fs::create_directories(m_dir.Path() / "fifos");
    ZYLTest::WriteFile(m_dir.Path() / "fifos" / "a.job", ReadFile(ZYLTest::FromUtf8(a)));
    const std::string fifo = Path("fifos/c.job");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    cases.push_back({{Path("fifos")}, fifo});          // found in a job directory
    cases.push_back({{fifo}, fifo});                   // a single job file, run in this process
    cases.push_back({{a, "/dev/null"}, "/dev/null"});  // a device
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.jobFiles));
        Args args{"run", "--jobs=2"};
        args.insert(args.end(), c.jobFiles.begin(), c.jobFiles.end());
#if defined(_WIN32)
        const ProgramRun run = Batch(args);
        const std::string output = run.out + run.err;
        const int status = run.exitStatus;
#else
        // Bounded: a run that blocks is ended after a minute and fails the test.
        const fs::path outputFile = m_dir.Path() / "refused.out";
        const pid_t runner = ZYLTest::StartProgram(ZYL_BATCH_PROGRAM, args, outputFile);
        ASSERT_GT(runner, 0);
        int waited = 0;
        int raw = 0;
        for (int i = 0; i < 6000 && (waited = waitpid(runner, &raw, WNOHANG)) == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (waited == 0) {
            kill(runner, SIGKILL);
            waitpid(runner, &raw, 0);
            ADD_FAILURE() << "the run blocks";
            continue;
        }
        const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        const std::string output = ReadFile(outputFile);
#endif
        // Alone it is the run's error; among others it fails alone, before any job starts.
        const bool alone = c.jobFiles.size() == 1 && c.jobFiles[0] == c.refused;
        EXPECT_EQ(status, alone ? 2 : 1);
        EXPECT_NE(WithoutCarriageReturns(output).find("ZYLBatch: " + c.refused + refusal),
                  std::string::npos)
            << output;
    }
}

#if !defined(_WIN32)
TEST_F(BatchRun, LogsThatCannotBeWrittenAreAHostErrorAfterTheJobsRan) {
    const std::string a = Job("a.job", "a");
    const std::string b = Job("b.job", "b");
    const pid_t runner = ZYLTest::StartProgram(ZYL_BATCH_PROGRAM, {"run", a, b}, "/dev/full");
    ASSERT_GT(runner, 0);
    EXPECT_EQ(ZYLTest::WaitForProgram(runner), 2);
    EXPECT_TRUE(fs::exists(m_dir.Path() / "out" / "a.ZYLNxoIdx"));
    EXPECT_TRUE(fs::exists(m_dir.Path() / "out" / "b.ZYLNxoIdx"));
}

// A stop that comes while the job files are still being read and copied, before any job runs:
// the run ends there, before the files after it are read (each would warn of its unread name).
TEST_F(BatchRun, AStopBeforeAnyJobRunsLeavesNothingBehind) {
    const int jobs = 5000;
    const std::string text = ReadFile(ZYLTest::FromUtf8(Job("j0.job", "j0"))) + "Unread = 1\n";
    for (int i = 0; i < jobs; ++i) {
        ZYLTest::WriteFile(m_dir.Path() / "jobs" / ("j" + std::to_string(i) + ".job"), text);
    }
    ZYLTest::SetEnv("ZYL_RECORD_HOLD", Path("hold"));  // a job that started would not end
    const fs::path tmp = m_dir.Path() / "tmp";
    fs::create_directories(tmp);
    const ScopedEnv tmpdir("TMPDIR", Utf8(tmp));
    const pid_t runner = ZYLTest::StartProgramInOwnGroup(ZYL_BATCH_PROGRAM, {"run", Path("jobs")},
                                                         m_dir.Path() / "runner.out");
    ASSERT_GT(runner, 0);
    // The moment the run's scratch directory appears, the copies are being made.
    for (int i = 0; i < 60000 && fs::is_empty(tmp); ++i) {
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    ASSERT_EQ(kill(runner, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(waitpid(runner, &status, 0), runner);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)
        << status << ReadFile(m_dir.Path() / "runner.out");
    EXPECT_TRUE(fs::is_empty(tmp)) << "the run's scratch directory is left";
    EXPECT_EQ(kill(-runner, 0), -1);
    EXPECT_TRUE(fs::is_empty(m_dir.Path() / "out")) << "a job ran to its end";
    EXPECT_LT(Count(ReadFile(m_dir.Path() / "runner.out"), "is read by no job"),
              static_cast<std::size_t>(jobs))
        << "every job file was read after the stop";
}

TEST_F(BatchRun, AStopEndsTheRunningJobsStartsNoMoreAndReportsWhatRan) {
    Args jobs;
    for (const char* name : {"a", "b", "c", "d"})
        jobs.push_back(Job(std::string(name) + ".job", name));
    // Every generator holds until it is stopped, and says who it is.
    const std::string hold = Path("hold");
    ZYLTest::SetEnv("ZYL_RECORD_HOLD", hold);
    const std::string report = Path("report.jsonl");
    Args args{"run", "--jobs", "2", "--log-dir", Path("logs"), "--report", report};
    args.insert(args.end(), jobs.begin(), jobs.end());
    // A temporary directory of the run's own, to see that the stop leaves nothing in it.
    fs::create_directories(m_dir.Path() / "tmp");
    const ScopedEnv tmpdir("TMPDIR", Path("tmp"));
    const pid_t runner =
        ZYLTest::StartProgramInOwnGroup(ZYL_BATCH_PROGRAM, args, m_dir.Path() / "runner.out");
    ASSERT_GT(runner, 0);
    const fs::path pidFile = ZYLTest::FromUtf8(hold + ".pid");
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!fs::exists(pidFile) && std::chrono::steady_clock::now() < bound) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!fs::exists(pidFile)) {
        int status = 0;
        ZYLTest::WaitWithin(runner, std::chrono::seconds(0), status);
        FAIL() << "no generator started within 120 s";
    }
    const pid_t generator = std::stoi(ReadFile(pidFile));

    ASSERT_EQ(kill(runner, SIGTERM), 0);
    int status = 0;
    ASSERT_TRUE(ZYLTest::WaitWithin(runner, std::chrono::seconds(120), status))
        << "the runner did not end within 120 s of the stop";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)
        << status << ReadFile(m_dir.Path() / "runner.out");
    // Nothing that the runner started is left, the held generator included.
    EXPECT_EQ(kill(-runner, 0), -1);
    EXPECT_EQ(errno, ESRCH);
    EXPECT_EQ(kill(generator, 0), -1);
    EXPECT_TRUE(fs::is_empty(m_dir.Path() / "tmp")) << "the run's scratch directory is left";

    std::map<std::string, std::string> lines;
    std::string summary;
    ReadReport(report, lines, summary);
    EXPECT_EQ(lines.size(), 4u);
    std::size_t stopped = 0;
    std::size_t notStarted = 0;
    for (const auto& [job, line] : lines) {
        if (Field(line, "outcome") == "\"not started\"") {
            ++notStarted;
            EXPECT_EQ(Field(line, "start"), "null") << line;
            EXPECT_FALSE(fs::exists(m_dir.Path() / "logs" / (Utf8(fs::path(job).filename()))));
            continue;
        }
        EXPECT_EQ(Field(line, "outcome"), "\"failed\"") << line;
        EXPECT_EQ(Field(line, "signal"), std::to_string(SIGTERM)) << line;
        EXPECT_EQ(Field(line, "cause"), "\"ended by signal " + std::to_string(SIGTERM) + "\"")
            << line;
        EXPECT_EQ(Field(line, "status"), "null") << line;
        ++stopped;
    }
    EXPECT_GE(stopped, 1u);
    EXPECT_LE(stopped, 2u);
    EXPECT_EQ(notStarted, 4u - stopped);
    EXPECT_EQ(Field(summary, "stopped_by"), std::to_string(SIGTERM)) << summary;
    EXPECT_EQ(Field(summary, "not_started"), std::to_string(notStarted)) << summary;
    EXPECT_EQ(Field(summary, "succeeded"), "0") << summary;
}

// Runners whose generators hold until released, started with the stop signals at their defaults,
// and waited for within a bound.
class HeldBatchRun : public BatchRun {
  protected:
    static constexpr std::chrono::seconds kBound{120};

    HeldBatchRun() { ZYLTest::SetEnv("ZYL_RECORD_HOLD", m_hold); }

    // Starts the runner on a and b, one at a time, and answers it; 0 after a failure.
    pid_t StartRunner(const Args& options) {
        Args args{"run", "--jobs", "1", "--report", m_report};
        args.insert(args.end(), options.begin(), options.end());
        args.insert(args.end(), {Job("a.job", "a"), Job("b.job", "b")});
        return ZYLTest::StartProgramInOwnGroup(ZYL_BATCH_PROGRAM, args,
                                               m_dir.Path() / "runner.out");
    }

    // Starts ZYLBatch run with these arguments in a process group of its own, under conditions,
    // every generator holding anew; 0 after a failure.
    pid_t StartHeld(const Args& arguments, ZYLTest::StartConditions conditions = {}) {
        fs::remove(ZYLTest::FromUtf8(m_hold));
        fs::remove(ZYLTest::FromUtf8(m_hold + ".pid"));
        Args args{"run"};
        args.insert(args.end(), arguments.begin(), arguments.end());
        conditions.ownGroup = true;
        return std::max(0, ZYLTest::StartProgramAs(ZYL_BATCH_PROGRAM, args, conditions));
    }

    // Lets every held generator go on.
    void Release() { ZYLTest::WriteFile(ZYLTest::FromUtf8(m_hold), ""); }

    // The held generator's process id, or 0 when none held within the bound.
    pid_t HeldGenerator() {
        const fs::path pidFile = ZYLTest::FromUtf8(m_hold + ".pid");
        const auto end = std::chrono::steady_clock::now() + kBound;
        while (!fs::exists(pidFile) && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return fs::exists(pidFile) ? std::stoi(ReadFile(pidFile)) : 0;
    }

    const std::string m_hold = Path("hold");
    const std::string m_report = Path("report.jsonl");
};

// Each process's parent, from the fourth field of /proc/<pid>/stat (after the name's ")").
pid_t ParentOf(pid_t pid) {
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    return std::atoi(stat.c_str() + stat.rfind(')') + 4);
}

// What each open descriptor of a process names, by descriptor.
std::map<int, std::string> Descriptors(pid_t pid) {
    std::map<int, std::string> named;
    const fs::path directory = "/proc/" + std::to_string(pid) + "/fd";
    for (const auto& entry : fs::directory_iterator(directory)) {
        std::error_code error;
        named[std::stoi(entry.path().filename().string())] =
            fs::read_symlink(entry.path(), error).string();
    }
    return named;
}

// A job's host holds the null device, its own output, log and states, and nothing of the runner's:
// not the report, not a descriptor that the runner was started with.
TEST_F(HeldBatchRun, AJobsHostHoldsOnlyItsOwnFiles) {
    const fs::path scratch = m_dir.Path() / "tmp";
    fs::create_directories(scratch);
    ScopedEnv temporary("TMPDIR", Utf8(scratch));
    const std::string inherited = Path("inherited");
    const int descriptor = open(inherited.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(descriptor, 0);
    const pid_t runner = StartRunner({"--log-dir", Path("logs")});
    close(descriptor);
    ASSERT_GT(runner, 0);
    const pid_t generator = HeldGenerator();
    std::map<int, std::string> held;
    if (generator > 0) held = Descriptors(ParentOf(generator));
    ZYLTest::WriteFile(ZYLTest::FromUtf8(m_hold), "");
    int status = 0;
    ASSERT_TRUE(ZYLTest::WaitWithin(runner, kBound, status)) << "the runner did not end";
    ASSERT_GT(generator, 0) << "no generator held";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    ASSERT_EQ(held.count(0), 1u);
    EXPECT_EQ(held[0], "/dev/null");
    EXPECT_EQ(held[1], held[2]);
    std::size_t inScratch = 0;
    for (const auto& [number, name] : held) {
        SCOPED_TRACE(std::to_string(number) + " " + name);
        EXPECT_NE(name, inherited);
        EXPECT_NE(name, m_report);
        if (number == 0) continue;
        // Its log and its own output (standard output and error) beside it, its states in the
        // run's scratch directory.
        if (name == Path("logs/a.job.log") || name == Path("logs/a.job.stderr")) continue;
        EXPECT_EQ(fs::path(name).parent_path().parent_path(), scratch);
        ++inScratch;
    }
    EXPECT_EQ(inScratch, 1u);
    EXPECT_EQ(held.size(), 5u);
}

// The signal that stopped the runner is each stopped job's, in its report object.
TEST_F(HeldBatchRun, EachStoppedJobReportsTheSignalSentToTheRunner) {
    for (const int stop : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(stop));
        fs::remove(ZYLTest::FromUtf8(m_hold + ".pid"));
        const pid_t runner = StartRunner({});
        ASSERT_GT(runner, 0);
        const bool held = HeldGenerator() > 0;
        kill(runner, stop);
        int status = 0;
        ASSERT_TRUE(ZYLTest::WaitWithin(runner, kBound, status)) << "the runner did not end";
        ASSERT_TRUE(held) << "no generator held";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == stop) << status;

        std::map<std::string, std::string> lines;
        std::string summary;
        ReadReport(m_report, lines, summary);
        const std::string& a = lines[ZYLBatch::JsonString(Path("jobs/a.job"))];
        EXPECT_EQ(Field(a, "outcome"), "\"failed\"") << a;
        EXPECT_EQ(Field(a, "signal"), std::to_string(stop)) << a;
        const std::string& b = lines[ZYLBatch::JsonString(Path("jobs/b.job"))];
        EXPECT_EQ(Field(b, "outcome"), "\"not started\"") << b;
        EXPECT_EQ(Field(summary, "stopped_by"), std::to_string(stop)) << summary;
    }
}

// A stop signal that the run was started with ignored (nohup) stays ignored by the run, its job
// hosts and their generators: sent to all of them at once, as a closed terminal sends SIGHUP, it
// ends nothing, and every job writes its index once its generator is let go.
TEST_F(HeldBatchRun, AStopSignalIgnoredAtStartStaysIgnoredByTheRunAndItsJobs) {
    const Args two{Job("a.job", "a"), Job("b.job", "b"), "--jobs", "2"};
    const Args one{Job("a.job", "a")};
    struct Case {
        const char* name;
        int signal;
        const Args& jobs;
    };
    const Case cases[] = {{"SIGHUP, two jobs", SIGHUP, two},
                          {"SIGINT, two jobs", SIGINT, two},
                          {"SIGHUP, one job in the runner's process", SIGHUP, one},
                          {"SIGINT, one job in the runner's process", SIGINT, one}};
    const fs::path out = m_dir.Path() / "runner.out";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_dir.Path() / "out");
        fs::create_directories(m_dir.Path() / "out");
        const int output = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ZYLTest::StartConditions conditions;
        conditions.output = conditions.error = output;
        conditions.ignoredSignals = {c.signal};
        const pid_t runner = StartHeld(c.jobs, conditions);
        close(output);
        ASSERT_GT(runner, 0);
        EXPECT_GT(HeldGenerator(), 0) << "no generator held";
        EXPECT_EQ(kill(-runner, c.signal), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // time to act on it
        Release();
        int status = 0;
        ASSERT_TRUE(ZYLTest::WaitWithin(runner, kBound, status)) << "the runner did not end";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << ReadFile(out);
        EXPECT_TRUE(fs::exists(m_dir.Path() / "out" / "a.ZYLNxoIdx"));
        EXPECT_EQ(fs::exists(m_dir.Path() / "out" / "b.ZYLNxoIdx"), c.jobs.size() > 1);
    }
}

// Killed so that it cannot pass anything on (SIGKILL), the runner still takes its job hosts and
// their generators with it, and a single job's host its generator: nothing of the run is left, and
// no index is written afterwards, even once the held generators are let go.
TEST_F(HeldBatchRun, NothingOutlivesARunnerOrAHostKilledBySigkill) {
    const Args two{Job("a.job", "a"), Job("b.job", "b"), "--jobs", "2"};
    const Args one{Job("a.job", "a")};
    struct Case {
        const char* name;
        const Args& jobs;
    };
    const Case cases[] = {{"the runner of two jobs", two}, {"the host of one job", one}};
    // Whatever the killed process leaves behind becomes this process's child.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const pid_t runner = StartHeld(c.jobs);
        ASSERT_GT(runner, 0);
        EXPECT_GT(HeldGenerator(), 0) << "no generator held";
        ASSERT_EQ(kill(runner, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(runner, &status, 0), runner);
        // Reaps what is left as it ends, within the bound.
        const auto end = std::chrono::steady_clock::now() + kBound;
        bool left = true;
        while (left && std::chrono::steady_clock::now() < end) {
            while (waitpid(-1, nullptr, WNOHANG) > 0) {
            }
            left = kill(-runner, 0) == 0;
            if (left) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_FALSE(left) << "a process of the killed run is still there";
        Release();  // a generator that went on would write its index now
        kill(-runner, SIGKILL);
        while (waitpid(-1, nullptr, 0) > 0) {
        }
        EXPECT_FALSE(fs::exists(m_dir.Path() / "out" / "a.ZYLNxoIdx"));
        EXPECT_FALSE(fs::exists(m_dir.Path() / "out" / "b.ZYLNxoIdx"));
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
}

// Under umask 000, another user on the machine (nobody) goes for the checked copy of a job that
// waits for its slot while root's run holds its first job: the copy of b is taken out and their own
// job put in its place. Their job never runs: the run's directory lets no one else in. (Where the
// temporary directory would let them move the run's whole directory aside, no run starts: below.)
TEST_F(HeldBatchRun, AnotherUserCannotPutAJobInTheRunsPlace) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to run the attack as another user";
    const std::string planted = ReadFile(ZYLTest::FromUtf8(Job("planted.job", "planted")));
    struct ScopedUmask {
        const mode_t previous = umask(0);
        ~ScopedUmask() { umask(previous); }
    } everythingForEveryone;
    const fs::path temporary = m_dir.Path() / "tmp";
    fs::create_directories(temporary);
    fs::permissions(temporary, fs::perms::all | fs::perms::sticky_bit);
    ScopedEnv tmpdir("TMPDIR", Utf8(temporary));
    const pid_t runner = StartRunner({});
    ASSERT_GT(runner, 0);
    const bool held = HeldGenerator() > 0;
    const std::string attack = ZYLTest::RunUnprivileged([&] {
        std::string scratch;
        for (const auto& entry : fs::directory_iterator(temporary)) scratch = entry.path();
        const std::string copy = scratch + "/1.job";
        if (unlink(copy.c_str()) != 0) return std::string("refused: ") + std::strerror(errno);
        ZYLTest::WriteFile(copy, planted);
        return std::string("planted");
    });
    Release();
    int status = 0;
    ASSERT_TRUE(ZYLTest::WaitWithin(runner, kBound, status)) << "the runner did not end";
    ASSERT_TRUE(held) << "no generator held";
    EXPECT_EQ(attack, "refused: Permission denied");
    EXPECT_FALSE(fs::exists(m_dir.Path() / "out" / "planted.ZYLNxoIdx")) << "their job ran";
    std::map<std::string, std::string> jobs;
    std::string summary;
    ReadReport(m_report, jobs, summary);
    const std::string& b = jobs[ZYLBatch::JsonString(Path("jobs/b.job"))];
    EXPECT_EQ(Field(b, "outcome"), "\"succeeded\"") << b;
    EXPECT_TRUE(fs::exists(m_dir.Path() / "out" / "b.ZYLNxoIdx"));
}

// A temporary directory in which someone else could move the run's own directory aside and put
// one of theirs in its place (group or others may write to it without the sticky bit, or it
// belongs to another user, who may always) is the operator's error: no job runs, one line names
// the directory and why, nothing is made there. Without the refusal, nobody moved the directory
// aside, and the run then read back the logs and states in theirs and removed it at its end.
TEST_F(BatchRun, NoRunInATemporaryDirectoryWhereOthersCouldMoveItsOwnAside) {
    const std::string a = Job("a.job", "a");
    const std::string b = Job("b.job", "b");
    const char kOpen[] = "group or others can write to it, and it lacks the sticky bit";
    const char kTheirs[] = "it belongs to another user";
    struct Case {
        const char* what;
        fs::perms permissions;
        bool nobodys;       // given to nobody (as root only)
        const char* cause;  // null: the run goes ahead
    };
    const fs::perms all = fs::perms::all, sticky = fs::perms::sticky_bit;
    std::vector<Case> cases{
        {"anyone may write, no sticky bit", all, false, kOpen},
        {"the group may write, no sticky bit", fs::perms::owner_all | fs::perms::group_all, false,
         kOpen},
        {"others may write, no sticky bit", fs::perms::owner_all | fs::perms::others_write, false,
         kOpen},
        {"anyone may write, sticky", all | sticky, false, nullptr},
        {"private", fs::perms::owner_all, false, nullptr},
    };
    if (geteuid() == 0) {
        cases.push_back({"nobody's, sticky", all | sticky, true, kTheirs});
        cases.push_back({"nobody's, only they may write", fs::perms::owner_all, true, kTheirs});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path temporary = m_dir.Path() / "tmp";
        fs::remove_all(temporary);
        fs::remove_all(m_dir.Path() / "out");
        fs::create_directories(temporary);
        fs::create_directories(m_dir.Path() / "out");
        fs::permissions(temporary, c.permissions);
        if (c.nobodys) {
            ASSERT_EQ(chown(temporary.c_str(), 65534, 65534), 0);
        }
        const ScopedEnv tmpdir("TMPDIR", Utf8(temporary));
        const ProgramRun run = Batch({"run", a, b});
        if (!c.cause) {
            EXPECT_EQ(run.exitStatus, 0) << run.err;
            EXPECT_TRUE(fs::exists(m_dir.Path() / "out" / "b.ZYLNxoIdx"));
            continue;
        }
        EXPECT_EQ(run.exitStatus, 2) << run.err;
        EXPECT_EQ(run.err, "ZYLBatch: " + Utf8(temporary) +
                               ": cannot make a temporary directory in it: " + c.cause + "\n");
        EXPECT_TRUE(fs::is_empty(temporary));
        EXPECT_FALSE(fs::exists(m_dir.Path() / "out" / "a.ZYLNxoIdx"));
    }
    // The same of a directory above it, where the whole temporary directory can be moved aside.
    const fs::path above = m_dir.Path() / "shared";
    const fs::path temporary = above / "tmp";
    fs::create_directories(temporary);
    fs::permissions(above, fs::perms::all);
    const ScopedEnv tmpdir("TMPDIR", Utf8(temporary));
    const ProgramRun run = Batch({"run", a, b});
    EXPECT_EQ(run.exitStatus, 2) << run.err;
    EXPECT_EQ(run.err, "ZYLBatch: " + Utf8(temporary) +
                           ": cannot make a temporary directory in it: " + Utf8(above) + ": " +
                           kOpen + "\n");
    EXPECT_TRUE(fs::is_empty(temporary));
}

// TMPDIR a symbolic link that another user owns, in a sticky directory (/tmp/mine -> a directory
// of root's): the link leads to a good place when the run starts, and its owner may put another in
// its place while the run holds its first job, leading to a directory of theirs where the job's
// standard error is a link to a file only root may read. The run keeps to the directory it made,
// found once: it never reads what they put there. (Before: the file's content went to the run's
// standard error and into the report.)
TEST_F(HeldBatchRun, ALinkToTheTemporaryDirectoryRepointedMeanwhileChangesNothing) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to run the attack as another user";
    const fs::path shared = m_dir.Path() / "shared";
    const fs::path roots = m_dir.Path() / "roots";
    const fs::path link = shared / "tmp";
    fs::create_directories(shared);
    fs::create_directories(roots);
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
    fs::create_directory_symlink(roots, link);
    ASSERT_EQ(lchown(link.c_str(), 65534, 65534), 0);
    const fs::path secret = m_dir.Path() / "secret";
    ZYLTest::WriteFile(secret, "root's secret\n");
    fs::permissions(secret, fs::perms::owner_read | fs::perms::owner_write);
    const ScopedEnv tmpdir("TMPDIR", Utf8(link));
    const pid_t runner = StartRunner({});
    ASSERT_GT(runner, 0);
    const bool held = HeldGenerator() > 0;
    const std::string attack = ZYLTest::RunUnprivileged([&] {
        std::string name;
        for (const auto& entry : fs::directory_iterator(roots)) name = entry.path().filename();
        const fs::path theirs = shared / "theirs";
        fs::create_directories(theirs / name);
        fs::create_symlink(secret, theirs / name / "0.stderr");
        fs::create_directory_symlink(theirs, shared / "new");
        fs::rename(shared / "new", link);
        return std::string("repointed");
    });
    Release();
    int status = 0;
    ASSERT_TRUE(ZYLTest::WaitWithin(runner, kBound, status)) << "the runner did not end";
    ASSERT_TRUE(held) << "no generator held";
    EXPECT_EQ(attack, "repointed");
    const std::string out = ReadFile(m_dir.Path() / "runner.out");
    EXPECT_EQ(Count(out, "root's secret"), 0u) << out;
    EXPECT_EQ(Count(ReadFile(ZYLTest::FromUtf8(m_report)), "root's secret"), 0u);
    EXPECT_TRUE(fs::exists(m_dir.Path() / "out" / "b.ZYLNxoIdx")) << out;
    EXPECT_TRUE(fs::is_empty(roots)) << "the run's directory was left behind";
}

// The run's directory replaced while the run holds its first job, with a job of its own in the
// place of the waiting job's copy (here by the run's own user, the only one besides root who could
// in a temporary directory the run accepts): that job fails before its host starts, the planted
// job never runs, and the end of the run removes only the directory it made, never the one that
// now stands at its path.
TEST_F(HeldBatchRun, TheEndOfARunRemovesOnlyTheDirectoryItMade) {
    const fs::path temporary = m_dir.Path() / "tmp";
    fs::create_directories(temporary);
    const ScopedEnv tmpdir("TMPDIR", Utf8(temporary));
    const pid_t runner = StartRunner({});
    ASSERT_GT(runner, 0);
    const bool held = HeldGenerator() > 0;
    fs::path scratch;
    for (const auto& entry : fs::directory_iterator(temporary)) scratch = entry.path();
    fs::rename(scratch, scratch.string() + ".aside");
    fs::create_directory(scratch);
    ZYLTest::WriteFile(scratch / "1.job", ReadFile(ZYLTest::FromUtf8(Job("planted.job", "p"))));
    Release();
    int status = 0;
    ASSERT_TRUE(ZYLTest::WaitWithin(runner, kBound, status)) << "the runner did not end";
    ASSERT_TRUE(held) << "no generator held";
    EXPECT_TRUE(fs::exists(scratch / "1.job")) << "the end of the run removed what it did not make";
    EXPECT_FALSE(fs::exists(m_dir.Path() / "out" / "p.ZYLNxoIdx")) << "the planted job ran";
    std::map<std::string, std::string> jobs;
    std::string summary;
    ReadReport(m_report, jobs, summary);
    const std::string& b = jobs[ZYLBatch::JsonString(Path("jobs/b.job"))];
    EXPECT_EQ(Field(b, "outcome"), "\"failed\"") << b;
    EXPECT_NE(Field(b, "cause").find("another file stands in its place"), std::string::npos) << b;
    fs::remove_all(scratch.string() + ".aside");
}

// A host started with a standard descriptor closed puts the null device there before it opens
// anything: the state file, the report and the log never receive what belongs on standard output
// or error (the job's log, the generator's reason).
TEST_F(BatchRun, FilesNeverTakeTheClosedStandardDescriptorsPlace) {
    const std::string a = Job("a.job", "a");
    const std::string b = Job("b.job", "b");
    const fs::path states = m_dir.Path() / "st.txt";
    const fs::path report = m_dir.Path() / "report.jsonl";
    const fs::path log = m_dir.Path() / "a.log";
    ScopedEnv reason("ZYL_RECORD_ERROR", std::string("the generator's reason"));
    struct Case {
        const char* name;
        Args arguments;
        bool outputClosed;  // otherwise standard error
        fs::path file;
    };
    const Case cases[] = {
        {"state file, standard output closed", {a, "--state", states.string()}, true, states},
        {"report of a batch, standard output closed",
         {a, b, "--report", report.string()},
         true,
         report},
        {"log file, standard error closed", {a, "--log", log.string()}, false, log},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Args args{"run"};
        args.insert(args.end(), c.arguments.begin(), c.arguments.end());
        ZYLTest::StartConditions conditions;
        (c.outputClosed ? conditions.output : conditions.error) = ZYLTest::kClosed;
        const pid_t host = ZYLTest::StartProgramAs(ZYL_BATCH_PROGRAM, args, conditions);
        ASSERT_GT(host, 0);
        int status = 0;
        ASSERT_TRUE(ZYLTest::WaitWithin(host, std::chrono::seconds(60), status))
            << "the host hangs";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        const std::string content = ReadFile(c.file);
        if (c.file == states) {
            EXPECT_EQ(content, "1\n100\n");
        } else if (c.file == report) {
            for (const std::string& line : Lines(content)) {
                EXPECT_EQ(line.rfind("{\"", 0), 0u) << line;
            }
            EXPECT_EQ(Count(content, "\"outcome\":\"succeeded\""), 2u) << content;
        } else {
            EXPECT_EQ(content.rfind("Number of paths to scan :\n", 0), 0u) << content;
            EXPECT_EQ(Count(content, "the generator's reason"), 0u) << content;
        }
    }
}

// The run's writes blocked behind a reader that starts late, while jobs end meanwhile: the logs on
// standard output (a pipe), and the report into a FIFO. Each pipe holds only 4 KiB, so that the
// writes block early. No write may fail for the signals that the ended jobs send the run.
TEST_F(BatchRun, WritesBlockedBehindASlowReaderSurviveTheJobsEndingMeanwhile) {
    Args jobs;
    for (int i = 0; i < 40; ++i)
        jobs.push_back(Job("j" + std::to_string(i) + ".job", "j" + std::to_string(i)));
    const std::string fifo = Path("report.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path errors = m_dir.Path() / "runner.err";
    for (const bool toReport : {false, true}) {
        SCOPED_TRACE(toReport ? "the report into a FIFO" : "the logs into a pipe");
        fs::remove_all(m_dir.Path() / "out");
        fs::create_directories(m_dir.Path() / "out");
        fs::remove_all(m_dir.Path() / "logs");
        int channel[2] = {-1, -1};
        if (toReport) {
            // Opened for reading first, so that the run's open does not wait for a reader.
            channel[0] = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        } else {
            ASSERT_EQ(pipe2(channel, O_CLOEXEC), 0);
        }
        ASSERT_GE(channel[0], 0);
        fcntl(channel[0], F_SETPIPE_SZ, 4096);
        Args args{"run", "--jobs", "8"};
        if (toReport) args.insert(args.end(), {"--log-dir", Path("logs"), "--report", fifo});
        args.insert(args.end(), jobs.begin(), jobs.end());
        const int errorFile = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ZYLTest::StartConditions conditions;
        conditions.output = toReport ? ZYLTest::kNullDevice : channel[1];
        conditions.error = errorFile;
        const pid_t runner = ZYLTest::StartProgramAs(ZYL_BATCH_PROGRAM, args, conditions);
        close(errorFile);
        if (channel[1] >= 0) close(channel[1]);
        ASSERT_GT(runner, 0);

        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        fcntl(channel[0], F_SETFL, 0);
        std::string read;
        char buffer[4096];
        for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) != 0;) {
            if (n > 0) read.append(buffer, static_cast<std::size_t>(n));
            if (n < 0 && errno != EINTR) break;
        }
        close(channel[0]);
        int status = 0;
        ASSERT_TRUE(ZYLTest::WaitWithin(runner, std::chrono::seconds(60), status))
            << "the run hangs";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(ReadFile(errors), "");
        EXPECT_EQ(Count(read, toReport ? "\"outcome\":\"succeeded\"" : "=== "), jobs.size());
    }
}
#endif

}  // namespace

// A run over many machines: the batch options that the report and the outcomes show.
class ManyMachines : public BatchRun {
  protected:
    // jobs/j0.job ... : good jobs, their paths in the order the directory lists them.
    Args Jobs(int count) {
        Args jobs;
        for (int i = 0; i < count; ++i) {
            jobs.push_back(Job("j" + std::to_string(i) + ".job", "j" + std::to_string(i)));
        }
        return jobs;
    }

    // Runs ZYLBatch run with the arguments and a report, answers the report's job lines by job
    // file (the last line of each) and its last summary.
    ProgramRun RunReported(const Args& arguments, const std::string& report,
                           std::map<std::string, std::string>& jobs, std::string& summary) {
        Args args{"run"};
        args.insert(args.end(), arguments.begin(), arguments.end());
        if (!report.empty()) args.insert(args.end(), {"--report", report});
        const ProgramRun run = Batch(args);
        const std::string used = report.empty() ? arguments.back() : report;
        for (const std::string& line : Lines(ReadFile(ZYLTest::FromUtf8(used)))) {
            if (line.rfind("{\"summary\"", 0) == 0) {
                summary = line;
            } else if (!line.empty()) {
                jobs[Field(line, "job")] = line;
            }
        }
        return run;
    }
};

// Each job in exactly one of the shards, the same one on every run; the report names the shard.
TEST_F(ManyMachines, TheShardsTogetherRunEveryJobOnce) {
    const Args all = Jobs(7);
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> environment;
        std::string shard;  // the --shard value
        std::string shown;  // what the report says
    };
    const std::vector<Case> cases = {
        {"1 of 3", {}, "1/3", "1/3"},
        {"2 of 3", {}, "2/3", "2/3"},
        // A Slurm array 10-14:2 (10, 12, 14): task 14 is the third of three.
        {"3 of 3 from Slurm",
         {{"SLURM_ARRAY_TASK_ID", "14"},
          {"SLURM_ARRAY_TASK_MIN", "10"},
          {"SLURM_ARRAY_TASK_MAX", "14"},
          {"SLURM_ARRAY_TASK_STEP", "2"},
          {"SLURM_ARRAY_TASK_COUNT", "3"}},
         "auto",
         "3/3"},
    };
    std::map<std::string, int> runs;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<ScopedEnv>> environment;
        for (const auto& [name, value] : c.environment) {
            environment.push_back(std::make_unique<ScopedEnv>(name, value));
        }
        std::map<std::string, std::string> jobs;
        std::string summary;
        const ProgramRun run = RunReported({Path("jobs"), "--jobs", "2", "--shard", c.shard},
                                           Path("r" + std::to_string(i)), jobs, summary);
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(Field(summary, "shard"), "\"" + c.shown + "\"") << summary;
        EXPECT_EQ(Field(summary, "succeeded"), std::to_string(jobs.size())) << summary;
        for (const auto& [job, line] : jobs) {
            EXPECT_EQ(Field(line, "outcome"), "\"succeeded\"") << line;
            ++runs[job];
        }
    }
    EXPECT_EQ(runs.size(), all.size());
    for (const std::string& job : all) EXPECT_EQ(runs[ZYLBatch::JsonString(job)], 1) << job;
    for (int i = 0; i < 7; ++i) {
        EXPECT_TRUE(fs::exists(m_dir.Path() / "out" / ("j" + std::to_string(i) + ".ZYLNxoIdx")));
    }
    // One job file is a shard's whole list too, and a shard may hold none.
    std::map<std::string, std::string> jobs;
    std::string summary;
    EXPECT_EQ(RunReported({all[0], "--shard", "2/2"}, Path("r-none"), jobs, summary).exitStatus, 0);
    EXPECT_TRUE(jobs.empty());
    EXPECT_EQ(Field(summary, "succeeded"), "0") << summary;
}

TEST_F(ManyMachines, AShardTheEnvironmentDoesNotNameIsAHostError) {
    const Args all = Jobs(2);
    const ScopedEnv index("JOB_COMPLETION_INDEX", "2");
    const ScopedEnv slurm("SLURM_ARRAY_TASK_ID", std::nullopt);
    struct Case {
        std::string shard;
        std::string error;
    };
    const Case cases[] = {
        {"auto", "ZYLBatch: --shard: not a task of a Slurm job array"},
        {"auto/2", "ZYLBatch: --shard: JOB_COMPLETION_INDEX=2: not below the count 2"},
        {"3/2", "ZYLBatch: --shard: 3/2: not a shard"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = Batch({"run", Path("jobs"), "--shard", c.shard});
        EXPECT_EQ(run.exitStatus, 2) << c.shard;
        EXPECT_EQ(run.err.rfind(c.error, 0), 0u) << run.err;
    }
    EXPECT_TRUE(fs::is_empty(m_dir.Path() / "out"));
}

// Every part checks the whole list: two jobs of two parts that would write one index both stay
// out, each part reporting its own; a job added later that names an index a job of the resumed
// report wrote stays out too.
TEST_F(ManyMachines, EveryPartAndEveryResumeChecksEveryJobForOneIndex) {
    const std::string first = Job("j0.job", "x");
    const std::string second = Job("j1.job", "x");
    const std::string other = Job("j2.job", "j2");
    const std::string index = Path("out") + "\\x.ZYLNxoIdx";
    for (const char* part : {"1/2", "2/2"}) {
        SCOPED_TRACE(part);
        std::map<std::string, std::string> jobs;
        std::string summary;
        const ProgramRun run = RunReported({Path("jobs"), "--shard", part},
                                           Path(std::string("r") + part[0]), jobs, summary);
        EXPECT_EQ(run.exitStatus, 1) << run.err;
        const bool one = part[0] == '1';
        const std::string mine = one ? first : second;
        const std::string& line = jobs[ZYLBatch::JsonString(mine)];
        EXPECT_EQ(Field(line, "outcome"), "\"invalid\"") << line;
        EXPECT_EQ(Field(line, "cause"), ZYLBatch::JsonString("the same index file as " +
                                                             (one ? second : first) + ": " + index))
            << line;
        EXPECT_EQ(jobs.size(), one ? 2u : 1u);
    }
    EXPECT_FALSE(fs::exists(m_dir.Path() / "out" / "x.ZYLNxoIdx")) << "one of the pair ran";
    EXPECT_TRUE(fs::exists(m_dir.Path() / "out" / "j2.ZYLNxoIdx"));

    // A resumed run: j2 succeeded, a job added since names its index.
    fs::remove(m_dir.Path() / "jobs" / "j0.job");
    fs::remove(m_dir.Path() / "jobs" / "j1.job");
    const std::string report = Path("r.jsonl");
    std::map<std::string, std::string> jobs;
    std::string summary;
    ASSERT_EQ(RunReported({Path("jobs")}, report, jobs, summary).exitStatus, 0);
    const std::string late = Job("late.job", "j2");
    const std::string j2Index = Path("out") + "\\j2.ZYLNxoIdx";
    const std::string cause = "the same index file as " + other + ": " + j2Index;
    fs::remove(m_dir.Path() / "out" / "j2.ZYLNxoIdx");
    for (const bool listed : {true, false}) {
        SCOPED_TRACE(listed ? "the report's job still listed" : "the report's job removed");
        if (!listed) fs::remove(ZYLTest::FromUtf8(other));
        std::map<std::string, std::string> resumed;
        const ProgramRun run =
            RunReported({Path("jobs"), "--resume", report}, "", resumed, summary);
        EXPECT_EQ(run.exitStatus, 1) << run.err;
        const std::string& line = resumed[ZYLBatch::JsonString(late)];
        EXPECT_EQ(Field(line, "outcome"), "\"invalid\"") << line;
        EXPECT_EQ(
            Field(line, "cause"),
            ZYLBatch::JsonString(listed ? cause
                                        : "the same index file as " + other +
                                              ", which succeeded in " + report + ": " + j2Index))
            << line;
        EXPECT_EQ(Field(summary, "already_succeeded"), listed ? "1" : "0") << summary;
    }
    EXPECT_FALSE(fs::exists(m_dir.Path() / "out" / "j2.ZYLNxoIdx")) << "the late job ran";
}

// A resumed run continues only a report of its own part of the same split: another part's
// report, or the variables of a re-submission of some tasks of a Slurm array, which describe
// another array, are refused; the part from the task's id against a count written in the script
// resumes its own part.
TEST_F(ManyMachines, AResumeOfAnotherPartsReportIsRefused) {
    Jobs(4);
    const std::string report = Path("task-2.jsonl");
    const auto slurm = [](const char* id, const char* min, const char* max, const char* count) {
        return std::vector<std::pair<std::string, std::string>>{{"SLURM_ARRAY_TASK_ID", id},
                                                                {"SLURM_ARRAY_TASK_MIN", min},
                                                                {"SLURM_ARRAY_TASK_MAX", max},
                                                                {"SLURM_ARRAY_TASK_STEP", "1"},
                                                                {"SLURM_ARRAY_TASK_COUNT", count}};
    };
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> environment;
        std::string shard;
        int status;
        std::string error;  // the start of the one line on standard error
    };
    const std::vector<Case> cases = {
        // --array=1-2: the task with id 2 makes its report.
        {"the first run", slurm("2", "1", "2", "2"), "auto", 0, ""},
        {"another part",
         {},
         "1/2",
         2,
         "ZYLBatch: --resume: " + report + ": the report of part 2/2, and this run is part 1/2"},
        {"another split",
         {},
         "2/3",
         2,
         "ZYLBatch: --resume: " + report + ": the report of part 2/2, and this run is part 2/3"},
        // sbatch --array=2 again: one task, so auto sees an array of one.
        {"auto in a re-submission", slurm("2", "2", "2", "1"), "auto", 2,
         "ZYLBatch: --resume: " + report +
             ": the report of part 2/2, and this run is the whole "
             "list"},
        // The script's own count: the same part, whatever was submitted.
        {"the task id against the script's count", slurm("2", "2", "2", "1"), "2/2", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<ScopedEnv>> environment;
        for (const auto& [name, value] : c.environment) {
            environment.push_back(std::make_unique<ScopedEnv>(name, value));
        }
        const std::string before = fs::exists(ZYLTest::FromUtf8(report))
                                       ? ReadFile(ZYLTest::FromUtf8(report))
                                       : std::string();
        const ProgramRun run = Batch({"run", Path("jobs"), "--shard", c.shard, "--resume", report});
        EXPECT_EQ(run.exitStatus, c.status) << run.err;
        if (c.status == 2) {
            EXPECT_EQ(run.err.rfind(c.error, 0), 0u) << run.err;
            EXPECT_EQ(ReadFile(ZYLTest::FromUtf8(report)), before) << "the refused run wrote";
        }
    }
    const std::string text = ReadFile(ZYLTest::FromUtf8(report));
    EXPECT_EQ(Count(text, "\"outcome\":\"succeeded\""), 2u) << text;
    EXPECT_EQ(Count(text, "\"already_succeeded\":2"), 1u) << text;
    EXPECT_EQ(Count(text, "\"job\""), 2u) << "another part's job ran: " << text;
}

// A part's report that a killed run left without its summary (SIGKILL, a node lost) still names
// its part: a re-submitted task that auto makes the whole list, or another split, is refused
// rather than doing the other parts' work into it.
TEST_F(ManyMachines, AKilledPartsReportWithoutItsSummaryIsRefusedToAnotherPart) {
    Jobs(4);
    const std::string report = Path("task-2.jsonl");
    ASSERT_EQ(Batch({"run", Path("jobs"), "--shard", "2/2", "--report", report}).exitStatus, 0);
    std::vector<std::string> lines = Lines(ReadFile(ZYLTest::FromUtf8(report)));
    ASSERT_EQ(Field(lines.back(), "summary"), "true");
    lines.pop_back();
    std::string cut;
    for (const std::string& line : lines) cut += line + "\n";
    ZYLTest::WriteFile(ZYLTest::FromUtf8(report), cut);
    for (const char* shard : {"1/1", "2/3"}) {
        SCOPED_TRACE(shard);
        const ProgramRun run = Batch({"run", Path("jobs"), "--shard", shard, "--resume", report});
        EXPECT_EQ(run.exitStatus, 2) << run.err;
        EXPECT_EQ(run.err.rfind("ZYLBatch: --resume: " + report + ": the report of part 2/2", 0),
                  0u)
            << run.err;
        EXPECT_EQ(ReadFile(ZYLTest::FromUtf8(report)), cut) << "the refused run wrote";
    }
    EXPECT_EQ(Batch({"run", Path("jobs"), "--shard", "2/2", "--resume", report}).exitStatus, 0);
}

// --dry-run prints the plan that a run follows, each job of the part with what the run would
// do, and makes nothing: no job, no report, no log directory.
TEST_F(ManyMachines, ADryRunPrintsThePlanAndStartsNothing) {
    const std::string a = Job("a.job", "a");
    const std::string b = Job("b.job", "b");
    const std::string report = Path("r.jsonl");
    std::map<std::string, std::string> jobs;
    std::string summary;
    ASSERT_EQ(RunReported({Path("jobs")}, report, jobs, summary).exitStatus, 0);
    const std::string firstReport = ReadFile(ZYLTest::FromUtf8(report));
    fs::remove_all(m_dir.Path() / "out");
    fs::create_directories(m_dir.Path() / "out");
    Job("b.job", "b2");  // changed since
    const std::string c = Job("c.job", "c");
    const std::string d = Path("jobs/d.job");
    ZYLTest::WriteFile(ZYLTest::FromUtf8(d), "[input]\nno equals sign\n");
    const std::string out = Path("out");
    struct Case {
        Args args;
        int status;
        std::string plan;
    };
    const std::vector<Case> cases = {
        {{"--resume", report, "--log-dir", Path("logs")},
         2,
         "1/1\tskip\t" + a + "\t" + out + "\\a.ZYLNxoIdx\tsucceeded in " + report + "\n" +
             "1/1\trun\t" + b + "\t" + out + "\\b2.ZYLNxoIdx\t-\n" + "1/1\trun\t" + c + "\t" + out +
             "\\c.ZYLNxoIdx\t-\n" + "1/1\tinvalid\t" + d + "\t-\tline 2: a line without \"=\"\n"},
        {{"--shard", "1/2", "--report", Path("other.jsonl")},
         0,
         "1/2\trun\t" + a + "\t" + out + "\\a.ZYLNxoIdx\t-\n" + "1/2\trun\t" + c + "\t" + out +
             "\\c.ZYLNxoIdx\t-\n"},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(testing::PrintToString(cs.args));
        Args args{"run", Path("jobs"), "--dry-run"};
        args.insert(args.end(), cs.args.begin(), cs.args.end());
        const ProgramRun run = Batch(args);
        EXPECT_EQ(run.exitStatus, cs.status) << run.err;
        EXPECT_EQ(WithoutCarriageReturns(run.out), cs.plan);
        EXPECT_TRUE(fs::is_empty(m_dir.Path() / "out")) << "a job ran";
        EXPECT_FALSE(fs::exists(m_dir.Path() / "logs"));
        EXPECT_FALSE(fs::exists(m_dir.Path() / "other.jsonl"));
        EXPECT_EQ(ReadFile(ZYLTest::FromUtf8(report)), firstReport);
    }
}

// A resumed run runs the jobs that failed and those whose job file changed since, and appends to
// the report it read (or writes another); the last line of each job is its outcome.
TEST_F(ManyMachines, AResumedRunRunsWhatDidNotSucceedOrChanged) {
    const Args all = Jobs(3);
    const std::string bad = Job("bad.job", "", false);
    const std::string report = Path("r.jsonl");
    std::map<std::string, std::string> jobs;
    std::string summary;
    EXPECT_EQ(RunReported({Path("jobs"), "--jobs", "2"}, report, jobs, summary).exitStatus, 1);
    EXPECT_EQ(Field(jobs[ZYLBatch::JsonString(bad)], "outcome"), "\"failed\"");
    const std::string firstReport = ReadFile(ZYLTest::FromUtf8(report));

    // bad is mended; j1 now writes another index; j0 and j2 stand as they ran.
    Job("bad.job", "bad");
    Job("j1.job", "j1b");
    fs::remove(m_dir.Path() / "out" / "j0.ZYLNxoIdx");
    for (const bool sameReport : {false, true}) {
        SCOPED_TRACE(sameReport ? "appended" : "a new report");
        // --report naming the report read appends to it, as no --report does (below).
        const std::string again = sameReport ? report : Path("again.jsonl");
        std::map<std::string, std::string> resumed;
        std::string resumedSummary;
        Args args{Path("jobs"), "--resume", report};
        const ProgramRun run = RunReported(args, again, resumed, resumedSummary);
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(Field(resumedSummary, "already_succeeded"), "2") << resumedSummary;
        EXPECT_EQ(Field(resumedSummary, "succeeded"), "2") << resumedSummary;
        EXPECT_EQ(Field(resumedSummary, "resumed"), ZYLBatch::JsonString(report));
        for (const std::string& job : {bad, all[1]}) {
            EXPECT_EQ(Field(resumed[ZYLBatch::JsonString(job)], "outcome"), "\"succeeded\"");
        }
        const std::string text = ReadFile(ZYLTest::FromUtf8(sameReport ? report : again));
        if (sameReport) {
            EXPECT_EQ(text.rfind(firstReport, 0), 0u) << "not appended";
            EXPECT_EQ(resumed.size(), 4u);
            for (const auto& [job, line] : resumed) {
                EXPECT_EQ(Field(line, "outcome"), "\"succeeded\"") << line;
            }
        } else {
            EXPECT_EQ(resumed.size(), 2u) << text;
            EXPECT_EQ(ReadFile(ZYLTest::FromUtf8(report)), firstReport);
        }
    }
    EXPECT_FALSE(fs::exists(m_dir.Path() / "out" / "j0.ZYLNxoIdx")) << "j0 ran again";
    EXPECT_TRUE(fs::exists(m_dir.Path() / "out" / "j1b.ZYLNxoIdx"));
    EXPECT_TRUE(fs::exists(m_dir.Path() / "out" / "bad.ZYLNxoIdx"));

    // Everything succeeded: a further resume runs nothing.
    std::map<std::string, std::string> none;
    EXPECT_EQ(RunReported({Path("jobs"), "--resume", report}, "", none, summary).exitStatus, 0);
    EXPECT_EQ(Field(summary, "already_succeeded"), "4") << summary;
    EXPECT_EQ(Field(summary, "succeeded"), "0") << summary;

    // A report that is not there yet: everything runs, and the report is made. One that cannot
    // be read is a host error.
    std::map<std::string, std::string> fresh;
    EXPECT_EQ(
        RunReported({Path("jobs"), "--resume", Path("new.jsonl")}, "", fresh, summary).exitStatus,
        0);
    EXPECT_EQ(fresh.size(), 4u);
    EXPECT_EQ(Field(summary, "already_succeeded"), "0") << summary;
    const ProgramRun unreadable = Batch({"run", Path("jobs"), "--resume", Path("jobs")});
    EXPECT_EQ(unreadable.exitStatus, 2);
    EXPECT_NE(unreadable.err.find("cannot read the report to resume"), std::string::npos)
        << unreadable.err;
}

// A report whose last line a run left cut (SIGKILL in the middle of a write): a resumed run starts
// its first line on a line of its own, so that the report stays JSON Lines and the job it records
// first is known to the next resume.
TEST_F(ManyMachines, AResumeOntoACutLastLineStartsANewLine) {
    const Args all = Jobs(2);
    const std::string bad = Job("bad.job", "", false);
    const std::string report = Path("r.jsonl");
    std::map<std::string, std::string> jobs;
    std::string summary;
    EXPECT_EQ(RunReported({Path("jobs")}, report, jobs, summary).exitStatus, 1);
    std::string text = ReadFile(ZYLTest::FromUtf8(report));
    const std::size_t summaryAt = text.rfind("{\"summary\"");
    ASSERT_NE(summaryAt, std::string::npos);
    const std::string cut = text.substr(summaryAt, 20);
    ZYLTest::WriteFile(ZYLTest::FromUtf8(report), text.substr(0, summaryAt + cut.size()));
    Job("bad.job", "bad");  // mended
    std::map<std::string, std::string> resumed;
    EXPECT_EQ(RunReported({Path("jobs"), "--resume", report}, "", resumed, summary).exitStatus, 0);
    EXPECT_EQ(Field(summary, "succeeded"), "1") << summary;
    text = ReadFile(ZYLTest::FromUtf8(report));
    const std::vector<std::string> lines = Lines(text);
    EXPECT_NE(std::find(lines.begin(), lines.end(), cut), lines.end()) << text;
    for (const std::string& line : lines) {
        if (line == cut || line.empty()) continue;
        EXPECT_EQ(line.front(), '{') << line;
        EXPECT_EQ(line.back(), '}') << line;
    }
    // Every job is known to have succeeded: nothing runs again.
    fs::remove(m_dir.Path() / "out" / "bad.ZYLNxoIdx");
    EXPECT_EQ(RunReported({Path("jobs"), "--resume", report}, "", resumed, summary).exitStatus, 0);
    EXPECT_EQ(Field(summary, "already_succeeded"), "3") << summary;
    EXPECT_FALSE(fs::exists(m_dir.Path() / "out" / "bad.ZYLNxoIdx")) << "bad ran again";
}

// A run that appends to a report beside another that is killed in the middle of its line (what
// this test writes while the first job holds): the first run's next line starts a line of its
// own, so that the next resume knows its jobs.
TEST_F(ManyMachines, ALineCutByAnotherRunWhileThisOneAppendsIsEndedFirst) {
    const Args all = Jobs(2);
    const std::string report = Path("r.jsonl");
    const std::string hold = Path("hold");
    ProgramRun run;
    {
        const ScopedEnv holding("ZYL_RECORD_HOLD", hold);
        std::thread runner([&] {
            run = Batch({"run", all[0], all[1], "--jobs", "1", "--resume", report});
        });
        const fs::path pidFile = ZYLTest::FromUtf8(hold + ".pid");
        for (int i = 0; i < 6000 && !fs::exists(pidFile); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        const bool held = fs::exists(pidFile);
        const std::string cut = "{\"job\":\"other.job\",\"outcome\":\"succ";
        ZYLTest::WriteFile(ZYLTest::FromUtf8(report), ReadFile(ZYLTest::FromUtf8(report)) + cut);
        ZYLTest::WriteFile(ZYLTest::FromUtf8(hold), "");
        runner.join();
        ASSERT_TRUE(held) << "no generator started";
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        const std::vector<std::string> lines = Lines(ReadFile(ZYLTest::FromUtf8(report)));
        EXPECT_NE(std::find(lines.begin(), lines.end(), cut), lines.end());
    }
    std::map<std::string, std::string> jobs;
    std::string summary;
    EXPECT_EQ(RunReported({all[0], all[1], "--resume", report}, "", jobs, summary).exitStatus, 0);
    EXPECT_EQ(Field(summary, "already_succeeded"), "2") << summary;
}

// Runs that append to one report at once (four lists of jobs, each resuming the report), each
// job's line longer than a pipe's or a stdio buffer's 4 KiB (what its generator wrote on standard
// error): every line stands whole, each job's once. (The parts of one split cannot share a report:
// a part refuses a report that holds another part's line.)
TEST_F(ManyMachines, LongLinesOfRunsAppendingToOneReportNeverMix) {
    const Args all = Jobs(48);
    const std::string report = Path("shared.jsonl");
    const ScopedEnv reason("ZYL_RECORD_ERROR", std::string(20000, 'w'));
    constexpr std::size_t kRuns = 4;
    std::vector<std::thread> runs;
    std::vector<ProgramRun> ended(kRuns);
    for (std::size_t i = 0; i < kRuns; ++i) {
        Args args{"run"};
        for (std::size_t j = i; j < all.size(); j += kRuns) args.push_back(all[j]);
        args.insert(args.end(), {"--jobs", "4", "--resume", report});
        runs.emplace_back([&, i, args] { ended[i] = Batch(args); });
    }
    for (std::thread& run : runs) run.join();
    for (std::size_t i = 0; i < kRuns; ++i) {
        EXPECT_EQ(ended[i].exitStatus, 0) << "run " << i + 1 << ": " << ended[i].err.substr(0, 600);
    }
    const std::string text = ReadFile(ZYLTest::FromUtf8(report));
    std::map<std::string, int> seen;
    std::size_t summaries = 0;
    for (const std::string& line : Lines(text)) {
        if (line.empty()) continue;
        ASSERT_TRUE(line.front() == '{' && line.back() == '}') << line.substr(0, 200);
        ASSERT_EQ(Count(line, "{"), 1u) << line.substr(0, 200);
        if (line.rfind("{\"summary\"", 0) == 0) {
            ++summaries;
            continue;
        }
        EXPECT_GT(line.size(), 20000u) << line.substr(0, 600);
        ++seen[Field(line, "job")];
    }
    EXPECT_EQ(summaries, kRuns);
    EXPECT_EQ(seen.size(), all.size());
    for (const auto& [job, times] : seen) EXPECT_EQ(times, 1) << job;
}

#if defined(__linux__)
// The room set aside in each job's standard-error file, for a host's last line on a full disk, is
// given back once the job has ended: 10,000 jobs keep no 64 KiB of disk each in the log directory.
TEST_F(ManyMachines, ALogDirectoryKeepsNoRoomSetAsideOnceTheJobsEnded) {
    const std::string a = Job("a.job", "a");
    const std::string b = Job("b.job", "b", false);
    const ZYLTest::ProgramRun run = Batch({"run", a, b, "--log-dir", Path("logs")});
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    for (const char* name : {"logs/a.job.stderr", "logs/b.job.stderr"}) {
        struct stat status {};
        ASSERT_EQ(stat(Path(name).c_str(), &status), 0) << name;
        const long long ownBlocks = (status.st_size + 4095) / 4096 * 4096;
        EXPECT_LE(static_cast<long long>(status.st_blocks) * 512, ownBlocks) << name;
    }
}
#endif

#if defined(__linux__)
// TMPDIR full once the checked copies are written: each job's host fails to write its log there,
// and the report and the run's standard error name the cause in the system's words, whether the
// host's line found the room that the run set aside for it or the disk was too full for even
// that. The jobs' work itself was done.
TEST_F(ManyMachines, AFullScratchDirectoryIsNamedAsTheCause) {
    const std::string a = Job("a.job", "a");
    const std::string b = Job("b.job", "b");
    const fs::path small = m_dir.Path() / "small";
    fs::create_directories(small);
    const std::string full = std::strerror(ENOSPC);
    for (const bool roomForTheLine : {true, false}) {
        SCOPED_TRACE(roomForTheLine ? "room set aside" : "no room at all");
        const std::string report = Path(roomForTheLine ? "room.jsonl" : "none.jsonl");
        const ZYLTest::ContainedOutcome outcome =
            ZYLTest::RunOnSmallFileSystem(small, 1 << 20, [&] {
                // Left free: a page for each checked copy, and one slot's room of 64 KiB.
                struct statvfs space {};
                statvfs(small.c_str(), &space);
                const unsigned long left = 2 + (roomForTheLine ? 16 : 0);
                const int fd = open((small / "filler").c_str(), O_WRONLY | O_CREAT, 0600);
                const std::string block(space.f_bsize, 'f');
                for (unsigned long i = 0; i + left < space.f_bavail; ++i) {
                    if (write(fd, block.data(), block.size()) <= 0) break;
                }
                close(fd);
                const ScopedEnv temporary("TMPDIR", Utf8(small));
                const int status =
                    ZYLTest::RunToFiles(ZYLTest::RunnableBuildPath(ZYL_BATCH_PROGRAM),
                                        {"run", a, b, "--jobs", "1", "--report", report},
                                        m_dir.Path() / "run.out", m_dir.Path() / "run.err");
                return std::to_string(status) + "\n" + ReadFile(m_dir.Path() / "run.err");
            });
        if (!outcome.mounted) GTEST_SKIP() << outcome.cause;
        EXPECT_EQ(outcome.report.rfind("1\n", 0), 0u) << outcome.report;
        std::map<std::string, std::string> jobs;
        std::string summary;
        ReadReport(report, jobs, summary);
        for (const std::string& job : {a, b}) {
            const std::string& line = jobs[ZYLBatch::JsonString(job)];
            EXPECT_EQ(Field(line, "status"), "2") << line;
            const std::string cause = Field(line, "cause");
            EXPECT_NE(cause.find(full), std::string::npos) << line;
            // The host's own line, in the room set aside for it; or the run's word for it.
            EXPECT_EQ(Field(line, "stderr").find(full) != std::string::npos, roomForTheLine)
                << line;
            EXPECT_EQ(cause.rfind(roomForTheLine ? "\"a host error: "
                                                 : "\"a host error, whose line found no room: ",
                                  0),
                      0u)
                << line;
            EXPECT_NE(outcome.report.find(job + ": "), std::string::npos) << outcome.report;
        }
        EXPECT_NE(outcome.report.find(full), std::string::npos) << outcome.report;
        EXPECT_TRUE(fs::exists(m_dir.Path() / "out" / "a.ZYLNxoIdx"));
        EXPECT_TRUE(fs::exists(m_dir.Path() / "out" / "b.ZYLNxoIdx"));
    }
}
#endif

// A failed job starts again, up to --retries times; the report counts its attempts.
// A report edited on Windows (a byte order mark, CR LF, no line end after the last line) or
// written on the other system resumes as written: a job found in the relative directory "jobs" is
// "jobs\j0.job" on Windows and "jobs/j0.job" on POSIX, and either resumes the other.
TEST_F(ManyMachines, AReportEditedOrWrittenOnTheOtherSystemResumes) {
    Jobs(3);
    const std::string report = Path("r.jsonl");
    const fs::path previous = fs::current_path();
    fs::current_path(m_dir.Path());
    std::map<std::string, std::string> jobs;
    std::string summary;
    EXPECT_EQ(RunReported({"jobs"}, report, jobs, summary).exitStatus, 0);
    const std::string written = ReadFile(ZYLTest::FromUtf8(report));
#if defined(_WIN32)
    EXPECT_EQ(jobs.count(R"("jobs\\j0.job")"), 1u) << written;
#else
    EXPECT_EQ(jobs.count(R"("jobs/j0.job")"), 1u) << written;
#endif
    std::string edited = "\xEF\xBB\xBF";
    for (const std::string& line : Lines(written)) {
        if (!line.empty()) edited += (edited.size() > 3 ? "\r\n" : "") + line;
    }
    std::string otherSystems = written;
    for (const auto& [literal, line] : jobs) {
        const std::string name = literal.substr(1, literal.size() - 2);
        std::string other = name.find('/') != std::string::npos ? "jobs\\\\" : "jobs/";
        other += name.substr(name.find_last_of("/\\") + 1);
        otherSystems.replace(otherSystems.find(literal), literal.size(), "\"" + other + "\"");
    }
    for (const fs::path& index : fs::directory_iterator(m_dir.Path() / "out")) fs::remove(index);
    const std::pair<const char*, std::string> variants[] = {{"edited", edited},
                                                            {"other system's", otherSystems}};
    for (const auto& [name, text] : variants) {
        SCOPED_TRACE(name);
        ZYLTest::WriteFile(m_dir.Path() / "earlier.jsonl", text);
        std::map<std::string, std::string> resumed;
        const ProgramRun run =
            RunReported({"jobs", "--resume", "earlier.jsonl"}, "again.jsonl", resumed, summary);
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(Field(summary, "already_succeeded"), "3") << summary;
        EXPECT_TRUE(resumed.empty()) << resumed.begin()->second;
    }
    fs::current_path(previous);
    EXPECT_TRUE(fs::is_empty(m_dir.Path() / "out")) << "a job ran again";
}

// Every *.job file of a directory is taken where the system lists it for "*.job" (Windows: any
// letter case); on POSIX one warning names the files of another letter case, not taken.
TEST_F(ManyMachines, EveryJobFileOfADirectoryIsTakenOrNamed) {
    Job("a.job", "a");
    Job("B.JOB", "B");
    std::map<std::string, std::string> jobs;
    std::string summary;
    const ProgramRun run = RunReported({Path("jobs")}, Path("r.jsonl"), jobs, summary);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
#if defined(_WIN32)
    EXPECT_EQ(jobs.size(), 2u);
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(fs::exists(m_dir.Path() / "out" / "B.ZYLNxoIdx"));
#else
    EXPECT_EQ(jobs.size(), 1u);
    EXPECT_EQ(run.err, "ZYLBatch: " + Path("jobs") +
                           ": warning: not taken, as only the extension \".job\" in small "
                           "letters names a job file here: B.JOB\n");
#endif
    EXPECT_TRUE(fs::exists(m_dir.Path() / "out" / "a.ZYLNxoIdx"));
}

TEST_F(ManyMachines, RetriesStartAFailedJobAgain) {
    const std::string a = Job("a.job", "a");
    const std::string bad = Job("bad.job", "", false);
    ZYLTest::WriteFile(m_dir.Path() / "fail-once", "");
    const ScopedEnv failOnce("ZYL_RECORD_FAIL_ONCE", Path("fail-once"));
    std::map<std::string, std::string> jobs;
    std::string summary;
    const ProgramRun run = RunReported({a, bad, "--retries", "2"}, Path("r.jsonl"), jobs, summary);
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    const std::string& good = jobs[ZYLBatch::JsonString(a)];
    EXPECT_EQ(Field(good, "outcome"), "\"succeeded\"") << good;
    EXPECT_EQ(Field(good, "attempts"), "2") << good;
    const std::string& failed = jobs[ZYLBatch::JsonString(bad)];
    EXPECT_EQ(Field(failed, "outcome"), "\"failed\"") << failed;
    EXPECT_EQ(Field(failed, "attempts"), "3") << failed;
    EXPECT_EQ(Field(summary, "failed"), "1") << summary;
    EXPECT_EQ(Count(ReadFile(ZYLTest::FromUtf8(Path("r.jsonl"))), "\"job\""), 2u);
}

// A retry goes before any job that has not started yet: one at a time, the job that failed once
// starts its second attempt before the next job starts.
TEST_F(ManyMachines, ARetryGoesBeforeTheJobsNotYetStarted) {
    const std::string a = Job("a.job", "a");
    const std::string b = Job("b.job", "b");
    ZYLTest::WriteFile(m_dir.Path() / "fail-once", "");
    const ScopedEnv failOnce("ZYL_RECORD_FAIL_ONCE", Path("fail-once"));
    std::map<std::string, std::string> jobs;
    std::string summary;
    const ProgramRun run =
        RunReported({a, b, "--jobs", "1", "--retries", "1"}, Path("r.jsonl"), jobs, summary);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    const std::string& first = jobs[ZYLBatch::JsonString(a)];
    const std::string& second = jobs[ZYLBatch::JsonString(b)];
    EXPECT_EQ(Field(first, "attempts"), "2") << first;
    EXPECT_EQ(Field(second, "attempts"), "1") << second;
    // Each line holds its last attempt's start, in one fixed-width form.
    EXPECT_LT(Field(first, "start"), Field(second, "start")) << first << "\n" << second;
}

// The scheduler's options together: every attempt runs with its log and standard-error files, the
// report keeps the last attempt's outcome and cause and names its log, and a run whose jobs only
// timed out answers 3 whatever else it was given. A resumed case that did not succeed runs twice,
// the second time resuming the first's report. LOGS, STATES, LOG and REPORT stand for the case's
// own files.
TEST_F(ManyMachines, TheSchedulerOptionsTogetherKeepEachPromise) {
    enum class Kind { FailsOnce, Holds, Fails };
    struct Case {
        const char* name;
        Kind kind;
        Args options;
        int attempts;
        const char* outcome;
        int exitStatus;
    };
    const Args logs{"--log-dir", "LOGS"};
    const auto with = [](Args options, const Args& more) {
        options.insert(options.end(), more.begin(), more.end());
        return options;
    };
    const Args logsAndStates = with(logs, {"--state-dir", "STATES"});
    const Args resumed{"--resume", "REPORT"};
    const Args hold{"--timeout", "1"};
    const Args holdTwice = with(hold, {"--retries", "1"});
    const Case cases[] = {
        {"retried with logs", Kind::FailsOnce, with(logs, {"--retries", "1"}), 2, "succeeded", 0},
        {"retried with logs and states", Kind::FailsOnce, with(logsAndStates, {"--retries", "2"}),
         2, "succeeded", 0},
        {"retried, a shard, resumed", Kind::FailsOnce,
         with(with(logs, resumed), {"--retries", "1", "--shard", "1/1"}), 2, "succeeded", 0},
        {"timed out", Kind::Holds, hold, 1, "timed out", 3},
        {"timed out with logs", Kind::Holds, with(hold, logs), 1, "timed out", 3},
        {"timed out twice with logs", Kind::Holds, with(holdTwice, logs), 2, "timed out", 3},
        {"timed out twice with logs and states", Kind::Holds, with(holdTwice, logsAndStates), 2,
         "timed out", 3},
        {"timed out in a shard", Kind::Holds, with(holdTwice, {"--shard", "1/1"}), 2, "timed out",
         3},
        {"timed out, resumed", Kind::Holds, with(with(holdTwice, logs), resumed), 2, "timed out",
         3},
        {"timed out, all of them", Kind::Holds,
         with(with(with(holdTwice, logsAndStates), resumed), {"--shard", "1/1", "--jobs", "0"}), 2,
         "timed out", 3},
        {"timed out, one log", Kind::Holds, with(hold, {"--log", "LOG"}), 1, "timed out", 3},
        {"failed with logs", Kind::Fails, with(logs, {"--retries", "1"}), 2, "failed", 1},
        {"failed, resumed", Kind::Fails, with(with(logsAndStates, resumed), {"--retries", "1"}), 2,
         "failed", 1},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const std::string dir = "case" + std::to_string(i);
        const std::map<std::string, std::string> files{{"LOGS", Path(dir + "/logs")},
                                                       {"STATES", Path(dir + "/states")},
                                                       {"LOG", Path(dir + "/one.log")},
                                                       {"REPORT", Path(dir + "/r.jsonl")}};
        const std::string job = Job(dir + ".job", dir, c.kind != Kind::Fails);
        Args args{"run", job};
        bool resumes = false;
        bool reported = false;
        for (const std::string& option : c.options) {
            const auto file = files.find(option);
            args.push_back(file == files.end() ? option : file->second);
            resumes = resumes || option == "--resume";
            reported = reported || option == "REPORT";
        }
        if (!reported) args.insert(args.end(), {"--report", files.at("REPORT")});
        const std::optional<std::string> held =
            c.kind == Kind::Holds ? std::optional<std::string>(Path(dir + "-hold")) : std::nullopt;
        const ScopedEnv holding("ZYL_RECORD_HOLD", held);  // never let go
        fs::create_directories(m_dir.Path() / dir);
        // A resumed run of a job that succeeded runs nothing.
        const int runs = resumes && c.kind != Kind::FailsOnce ? 2 : 1;
        for (int run = 0; run < runs; ++run) {
            SCOPED_TRACE(run == 0 ? "first run" : "resumed");
            if (c.kind == Kind::FailsOnce) ZYLTest::WriteFile(m_dir.Path() / "fail-once", "");
            fs::remove(m_dir.Path() / "out" / (dir + ".ZYLNxoIdx"));
            const ScopedEnv failOnce("ZYL_RECORD_FAIL_ONCE",
                                     c.kind == Kind::FailsOnce
                                         ? std::optional<std::string>(Path("fail-once"))
                                         : std::nullopt);
            const ProgramRun ran = Batch(args);
            EXPECT_EQ(ran.exitStatus, c.exitStatus) << ran.err;
            EXPECT_EQ(ran.err.find("cannot start"), std::string::npos) << ran.err;
            const std::vector<std::string> lines =
                Lines(ReadFile(ZYLTest::FromUtf8(files.at("REPORT"))));
            ASSERT_GE(lines.size(), 2u);
            const std::string& line = lines[lines.size() - 2];
            EXPECT_EQ(Field(line, "outcome"), "\"" + std::string(c.outcome) + "\"") << line;
            EXPECT_EQ(Field(line, "attempts"), std::to_string(c.attempts)) << line;
            const std::string cause = Field(line, "cause");
            switch (c.kind) {
                case Kind::FailsOnce:
                    EXPECT_EQ(cause, "null") << line;
                    EXPECT_EQ(Field(line, "states"), "[1,100]") << line;
                    EXPECT_TRUE(fs::exists(m_dir.Path() / "out" / (dir + ".ZYLNxoIdx")));
                    EXPECT_EQ(ran.err, "");
                    break;
                case Kind::Holds:
                    EXPECT_EQ(cause, "\"timed out after 1 s\"") << line;
                    break;
                case Kind::Fails:
                    EXPECT_EQ(cause, "\"the job answered -1: Impossible to get input parameters\"")
                        << line;
                    break;
            }
            if (c.kind != Kind::FailsOnce) {
                EXPECT_NE(ran.err.find("ZYLBatch: 1 of 1 jobs did not succeed (1 " +
                                       std::string(c.outcome) + "): see the report " +
                                       files.at("REPORT")),
                          std::string::npos)
                    << ran.err;
            }
            // The log named is the last attempt's, beside its own standard error.
            const auto given = [&c](const char* option) {
                return std::find(c.options.begin(), c.options.end(), option) != c.options.end();
            };
            std::optional<fs::path> log;
            if (given("LOGS")) {
                const fs::path logDir = ZYLTest::FromUtf8(files.at("LOGS"));
                log = logDir / (dir + ".job.log");
                EXPECT_TRUE(fs::exists(logDir / (dir + ".job.stderr")));
            } else if (given("LOG")) {
                log = ZYLTest::FromUtf8(files.at("LOG"));
            }
            if (!log) {
                EXPECT_EQ(Field(line, "log"), "null") << line;
                continue;
            }
            EXPECT_EQ(Field(line, "log"), ZYLBatch::JsonString(Utf8(*log))) << line;
            const std::string logged = ReadFile(*log);
            EXPECT_FALSE(logged.empty());
            EXPECT_EQ(logged.find("ERROR : ") != std::string::npos, c.kind == Kind::Fails)
                << logged;
        }
    }
}

#if defined(__linux__)
// A report's "start" as milliseconds since 1970.
long long StartMs(const std::string& line) {
    std::tm time{};
    int ms = 0;
    std::sscanf(Field(line, "start").c_str(), "\"%d-%d-%dT%d:%d:%d.%dZ\"", &time.tm_year,
                &time.tm_mon, &time.tm_mday, &time.tm_hour, &time.tm_min, &time.tm_sec, &ms);
    time.tm_year -= 1900;
    time.tm_mon -= 1;
    return static_cast<long long>(timegm(&time)) * 1000 + ms;
}

// --jobs 0 runs as many jobs at once as the run may use processors: started with an affinity of
// one processor, one after the other, each starting after the one before ended.
TEST_F(ManyMachines, JobsZeroCountsTheProcessorsOfTheAffinity) {
    const Args all = Jobs(6);
    // The runner inherits the affinity of the thread that starts it.
    ZYLTest::PinnedToOneProcessor pin;
    ASSERT_TRUE(pin.pinned);
    if (CPU_COUNT(&pin.before) < 2) GTEST_SKIP() << "one processor: every count is one";
    std::map<std::string, std::string> jobs;
    std::string summary;
    const ProgramRun run =
        RunReported({Path("jobs"), "--jobs", "0"}, Path("r.jsonl"), jobs, summary);
    pin.Release();
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    std::vector<std::pair<long long, long long>> spans;
    for (const auto& [job, line] : jobs) {
        spans.emplace_back(StartMs(line), StartMs(line) + std::stoll(Field(line, "duration_ms")));
    }
    ASSERT_EQ(spans.size(), all.size());
    std::sort(spans.begin(), spans.end());
    // The report's two clocks may differ by a millisecond in their rounding.
    for (std::size_t i = 1; i < spans.size(); ++i) {
        EXPECT_GE(spans[i].first + 1, spans[i - 1].second) << "job " << i << " started early";
    }
}
#endif

// After --halt-after failed jobs no new job starts; the others are not started, and the summary
// says why.
TEST_F(ManyMachines, AHaltStartsNoNewJob) {
    const std::string bad = Job("a-bad.job", "", false);
    const Args rest = Jobs(2);
    std::map<std::string, std::string> jobs;
    std::string summary;
    const ProgramRun run =
        RunReported({Path("jobs"), "--halt-after", "1"}, Path("r.jsonl"), jobs, summary);
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    EXPECT_EQ(Field(jobs[ZYLBatch::JsonString(bad)], "outcome"), "\"failed\"");
    for (const std::string& job : rest) {
        EXPECT_EQ(Field(jobs[ZYLBatch::JsonString(job)], "outcome"), "\"not started\"");
    }
    EXPECT_EQ(Field(summary, "halted"), "\"after 1 failed jobs (--halt-after 1)\"") << summary;
    EXPECT_EQ(Field(summary, "not_started"), "2") << summary;
    EXPECT_TRUE(fs::is_empty(m_dir.Path() / "out"));
}

#if !defined(_WIN32)
// A job over its time is stopped as a stop stops it: the generator first, then its host, and
// reported timed out; the run answers 3 when nothing else went wrong. A generator that ignores
// the stop is killed with its host after the grace. A run started with the stop signals blocked
// hands its job hosts no such block: the stop reaches them.
TEST_F(ManyMachines, AJobOverItsTimeIsStoppedAndTimedOut) {
    const std::string a = Job("a.job", "a");
    const std::string b = Job("b.job", "b");
    ZYLTest::SetEnv("ZYL_RECORD_HOLD", Path("hold"));  // never released
    struct Case {
        const char* name;
        bool caught;
        std::vector<int> blocked;
    };
    const Case cases[] = {
        {"the stop at its default", false, {}},
        {"the stop caught", true, {}},
        {"the run started with the stops blocked", false, {SIGHUP, SIGINT, SIGQUIT, SIGTERM}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool caught = c.caught;
        const ScopedEnv catching(
            "ZYL_RECORD_CAUGHT",
            caught ? std::optional<std::string>(Path("caught")) : std::nullopt);
        fs::remove(m_dir.Path() / "hold");
        fs::remove(m_dir.Path() / "hold.pid");
        const auto begin = std::chrono::steady_clock::now();
        // Bounded: a limit that failed would leave the run waiting for its held jobs.
        const int output = open((m_dir.Path() / "runner.out").c_str(),
                                O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ZYLTest::StartConditions conditions;
        conditions.output = conditions.error = output;
        conditions.blockedSignals = c.blocked;
        conditions.ownGroup = true;
        const pid_t runner = ZYLTest::StartProgramAs(
            ZYL_BATCH_PROGRAM,
            {"run", a, b, "--jobs", "2", "--timeout", "1", "--report", Path("r.jsonl")},
            conditions);
        close(output);
        ASSERT_GT(runner, 0);
        int status = 0;
        ASSERT_TRUE(ZYLTest::WaitWithin(runner, std::chrono::seconds(120), status))
            << "the run did not end within 120 s";
        const auto took = std::chrono::steady_clock::now() - begin;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3)
            << status << ReadFile(m_dir.Path() / "runner.out");
        std::map<std::string, std::string> jobs;
        std::string summary;
        ReadReport(Path("r.jsonl"), jobs, summary);
        for (const std::string& job : {a, b}) {
            const std::string& line = jobs[ZYLBatch::JsonString(job)];
            EXPECT_EQ(Field(line, "outcome"), "\"timed out\"") << line;
            EXPECT_EQ(Field(line, "cause"), "\"timed out after 1 s\"") << line;
            EXPECT_EQ(Field(line, "signal"), std::to_string(caught ? SIGKILL : SIGTERM)) << line;
        }
        EXPECT_EQ(Field(summary, "timed_out"), "2") << summary;
        EXPECT_GE(took, std::chrono::seconds(caught ? 11 : 1));
        ASSERT_TRUE(fs::exists(m_dir.Path() / "hold.pid"));
        const pid_t generator = std::stoi(ReadFile(m_dir.Path() / "hold.pid"));
        if (caught) {
            // It caught the stop first; it outlives its killed host by its own doing, and ends
            // once it is let go.
            EXPECT_NE(ReadFile(m_dir.Path() / "caught").find(std::to_string(SIGTERM)),
                      std::string::npos)
                << "the generator was not stopped first";
            ZYLTest::WriteFile(m_dir.Path() / "hold", "");
        }
        const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (kill(generator, 0) == 0 && std::chrono::steady_clock::now() < bound) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(kill(generator, 0), -1) << "the held generator outlived its job";
        kill(generator, SIGKILL);  // nothing left behind, whatever went wrong
    }
}

// A process's state letter, from /proc/<pid>/stat ('T' stopped, 'Z' ended and not yet reaped).
char StateOf(pid_t pid) {
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t name = stat.rfind(')');
    return name == std::string::npos || name + 2 >= stat.size() ? '?' : stat[name + 2];
}

// Whether within the bound every child of the process has ended (its parent not reaping it yet).
bool ChildrenEnded(pid_t parent, std::size_t count) {
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        const std::string path =
            "/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children";
        std::size_t ended = 0;
        std::size_t children = 0;
        std::istringstream listed(ReadFile(path));
        for (pid_t child = 0; listed >> child; ++children) ended += StateOf(child) == 'Z';
        if (children == count && ended == count) return true;
        if (std::chrono::steady_clock::now() >= bound) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// A job waiting for its retry when the run halts gets its line in the report. The runner is held
// (SIGSTOP) while the first attempt of one job and the last of the other end, so that it sees both
// ends at once: the one that may be tried again, then the one that halts the run.
TEST_F(ManyMachines, AJobWaitingForItsRetryWhenTheRunHaltsIsReported) {
    const std::string a = Job("a.job", "a");
    const std::string b = Job("b.job", "b");
    const std::string handshake = Path("handshake");
    ASSERT_EQ(mkfifo((handshake + ".ready").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((handshake + ".go").c_str(), 0600), 0);
    // Open for reading and writing: neither side ever waits for the other to open.
    const int ready = open((handshake + ".ready").c_str(), O_RDWR | O_CLOEXEC);
    const int go = open((handshake + ".go").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(ready, 0);
    ASSERT_GE(go, 0);
    const ScopedEnv handshaking("ZYL_RECORD_HANDSHAKE", handshake);
    const ScopedEnv failing("ZYL_RECORD_EXIT", "1");  // every attempt fails
    const std::string report = Path("r.jsonl");
    const pid_t runner = ZYLTest::StartProgramInOwnGroup(
        ZYL_BATCH_PROGRAM,
        {"run", a, b, "--jobs", "2", "--retries", "1", "--halt-after", "1", "--log-dir",
         Path("logs"), "--report", report},
        m_dir.Path() / "runner.out");
    ASSERT_GT(runner, 0);
    // One generator under way more; one let go, its byte taken before the next is written.
    const auto underWay = [ready] {
        pollfd waiting{ready, POLLIN, 0};
        char byte = 0;
        return poll(&waiting, 1, 60000) == 1 && read(ready, &byte, 1) == 1;
    };
    const auto letOneGo = [go] {
        int left = 1;
        bool written = write(go, "g", 1) == 1;
        for (int i = 0; written && left != 0 && i < 12000; ++i) {
            ioctl(go, FIONREAD, &left);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return written && left == 0;
    };
    bool held = underWay() && underWay() && letOneGo() && underWay();  // its retry under way
    held = held && kill(runner, SIGSTOP) == 0;
    for (int i = 0; held && StateOf(runner) != 'T' && i < 12000; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    held = held && letOneGo() && letOneGo() && ChildrenEnded(runner, 2);
    kill(runner, SIGCONT);
    int status = 0;
    ASSERT_TRUE(ZYLTest::WaitWithin(runner, std::chrono::seconds(60), status)) << "the run hangs";
    close(ready);
    close(go);
    ASSERT_TRUE(held) << ReadFile(m_dir.Path() / "runner.out");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;

    std::map<std::string, std::string> jobs;
    std::string summary;
    ReadReport(report, jobs, summary);
    ASSERT_EQ(jobs.size(), 2u) << ReadFile(ZYLTest::FromUtf8(report));
    std::vector<std::string> attempts;
    for (const auto& [job, line] : jobs) {
        EXPECT_EQ(Field(line, "outcome"), "\"failed\"") << line;
        attempts.push_back(Field(line, "attempts"));
    }
    std::sort(attempts.begin(), attempts.end());
    EXPECT_EQ(attempts, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(Field(summary, "halted"), "\"after 1 failed jobs (--halt-after 1)\"") << summary;
    EXPECT_EQ(Field(summary, "failed"), "2") << summary;
}

// A run stopped halfway and resumed runs exactly the remaining jobs: the two reports hold every
// job once with the outcome of an uninterrupted run, and every index is written.
TEST_F(ManyMachines, ARunStoppedHalfwayAndResumedEqualsOneUninterruptedRun) {
    const Args all = Jobs(4);
    const std::string bad = Job("bad.job", "", false);
    const std::string report = Path("r.jsonl");
    const std::string hold = Path("hold");
    {
        const ScopedEnv holding("ZYL_RECORD_HOLD", hold);
        const pid_t runner = ZYLTest::StartProgramInOwnGroup(
            ZYL_BATCH_PROGRAM,
            {"run", Path("jobs"), "--jobs", "2", "--retries", "1", "--report", report},
            m_dir.Path() / "runner.out");
        ASSERT_GT(runner, 0);
        const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!fs::exists(hold + ".pid") && std::chrono::steady_clock::now() < bound) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_EQ(kill(runner, SIGTERM), 0);
        int status = 0;
        ASSERT_TRUE(ZYLTest::WaitWithin(runner, std::chrono::seconds(120), status));
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    }
    std::map<std::string, std::string> first;
    std::string summary;
    for (const std::string& line : Lines(ReadFile(ZYLTest::FromUtf8(report)))) {
        if (line.rfind("{\"job\"", 0) == 0) first[Field(line, "job")] = line;
    }
    // A job that the stop ended is not tried again (bad may have failed once by itself first).
    for (const auto& [job, line] : first) {
        if (job != ZYLBatch::JsonString(bad) && Field(line, "signal") == std::to_string(SIGTERM)) {
            EXPECT_EQ(Field(line, "attempts"), "1") << line;
        }
    }
    std::size_t succeededBefore = 0;
    for (const auto& [job, line] : first)
        succeededBefore += Field(line, "outcome") == "\"succeeded\"";

    std::map<std::string, std::string> resumed;
    const ProgramRun run = RunReported({Path("jobs"), "--resume", report, "--jobs", "2"},
                                       Path("again.jsonl"), resumed, summary);
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    EXPECT_EQ(Field(summary, "already_succeeded"), std::to_string(succeededBefore)) << summary;
    EXPECT_EQ(resumed.size() + succeededBefore, all.size() + 1) << "not exactly the rest";
    for (const auto& [job, line] : resumed) {
        const auto before = first.find(job);
        ASSERT_NE(before, first.end()) << job;
        EXPECT_NE(Field(before->second, "outcome"), "\"succeeded\"") << "ran twice: " << job;
    }
    // The union: each good job succeeded once, bad failed, as one uninterrupted run has them.
    std::map<std::string, std::string> last = first;
    for (const auto& [job, line] : resumed) last[job] = line;
    ASSERT_EQ(last.size(), all.size() + 1);
    for (const auto& [job, line] : last) {
        EXPECT_EQ(Field(line, "outcome"),
                  job == ZYLBatch::JsonString(bad) ? "\"failed\"" : "\"succeeded\"")
            << line;
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(fs::exists(m_dir.Path() / "out" / ("j" + std::to_string(i) + ".ZYLNxoIdx")));
    }
}
#endif
