// ZYLBatch as a user runs it: a child process with real job files, real trees and the real or the
// recording generator; its exit status, its standard streams, the log and the state file.
#include <gtest/gtest.h>

#include <algorithm>

#include "ZYLChildProcess.h"
#include "ZYLExpectedLog.h"
#include "ZYLTestSupport.h"

namespace {

namespace fs = std::filesystem;
using ZYLTest::Count;
using ZYLTest::ProgramRun;
using ZYLTest::ReadFile;
using ZYLTest::ScopedEnv;
using ZYLTest::TempDir;
using ZYLTest::Utf8;
using ZYLTest::WriteFile;
using Args = std::vector<std::string>;

const std::string& kSuccessLine = ZYLTest::ExpectedLog::kCreatedSuffix;

std::string BuildPath(const char* path) {
    return Utf8(ZYLTest::RunnableBuildPath(path));
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The host's own messages are text: on Windows their lines end with CR LF.
std::string Text(std::string text) {
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) {
        text.erase(at, 1);
    }
    return text;
}

class HostProgram : public testing::Test {
  protected:
    // Standard error as text; standard output as it stands, since it carries the log.
    ProgramRun Batch(const Args& args) {
        ProgramRun run = ZYLTest::RunProgram(ZYLTest::RunnableBuildPath(ZYL_BATCH_PROGRAM), args);
        run.err = Text(run.err);
        return run;
    }

    // A file in the test's directory, by its UTF-8 path.
    std::string File(const std::string& name) const {
        return Utf8(m_dir.Path() / ZYLTest::FromUtf8(name));
    }

    std::string WriteJob(const std::string& name, const std::string& text) {
        WriteFile(ZYLTest::FromUtf8(File(name)), text);
        return File(name);
    }

    // An install root holding the generator, the environment naming it, an output directory.
    void MakeTree(const fs::path& generator) {
        m_root = ZYLTest::MakeInstallRoot(m_dir.Path() / "root", generator);
        fs::create_directories(m_dir.Path() / "out");
        m_out = File("out");
        m_installPath.emplace("ZYLInstallPath", Utf8(m_root));
    }

    // A job over the given directories into out/idx.
    std::string JobText(const Args& directories, const std::string& overwrite,
                        const std::string& settings = {}) const {
        std::string text = "[input]\nPathsNumber = " + std::to_string(directories.size()) + "\n";
        for (std::size_t i = 0; i < directories.size(); ++i) {
            text += "InputDirectories" + std::to_string(i + 1) + " = \"" + directories[i] + "\"\n";
        }
        text += "InputOverwrite = " + overwrite + "\n";
        text += "[output]\nOutputDirectory = \"" + m_out + "\"\nOutputFilename = idx\n";
        if (!settings.empty()) text += "[settings]\n" + settings + "\n";
        return text;
    }

    TempDir m_dir;
    fs::path m_root;
    std::string m_out;
    // The tests decide the environment that the job sees.
    ScopedEnv m_scratch{"TRV_QST_OUT", std::nullopt};
    ScopedEnv m_scratchDir{"TRV_QST_TMP", std::nullopt};
    ScopedEnv m_knowledge{"ZYLKnowledgePath", std::nullopt};
    ScopedEnv m_graphic{"ZYLGraphicPath", std::nullopt};
    std::optional<ScopedEnv> m_installPath{std::in_place, "ZYLInstallPath", std::nullopt};
};

// A job whose input set cannot be had: the shortest job, with a log known to the byte.
const char kJobWithoutInput[] = "[output]\nOutputDirectory = x\nOutputFilename = y\n";
const char kLogWithoutInput[] = "ERROR : Impossible to get input parameters\n";

TEST_F(HostProgram, HostErrorsGiveOneLineStatusTwoAndRunNoJob) {
    const std::string good = WriteJob("good.job", kJobWithoutInput);
    const std::string bad = WriteJob("bad.job", "[input]\nPathsNumber = 1\nInputDirectories1\n");
    const std::string missing = File("missing.job");
    const std::string noLibrary = File("missing-library");
    const std::string platform = BuildPath(ZYL_PLATFORM_LIBRARY);
    const std::string log = File("log.txt");
    const std::string unwritable = Utf8(m_dir.Path() / "no-such-dir" / "log.txt");
    const std::string noJobs = File("no-jobs");
    fs::create_directories(m_dir.Path() / "no-jobs" / "dir.job");
    const std::string sparse = File("sparse.job");
    WriteFile(ZYLTest::FromUtf8(sparse), "");
    fs::resize_file(ZYLTest::FromUtf8(sparse), (4u << 20) + 1);
    const std::string tooLarge =
        ": cannot read the job file: larger than the limit of 4 MiB (4194304 bytes)";
    struct Case {
        Args args;
        std::string line;  // what stderr starts with
        bool wholeLine;    // the line is known to the end
    };
    const Case cases[] = {
        {{"run", bad, "--log", log}, bad + ":3: a line without \"=\"", true},
        {{"run", missing, "--log", log}, missing + ": cannot read the job file: ", false},
        // A job file one byte past the limit is not read to its end; a device never is.
        {{"run", sparse, "--log", log}, sparse + tooLarge, true},
#if !defined(_WIN32)
        {{"run", "/dev/zero", "--log", log},
         "/dev/zero: cannot read the job file: not a regular file",
         true},
#endif
        // A directory stands for its *.job files: none is a host error.
        {{"run", noJobs, "--log", log}, noJobs + ": the directory holds no *.job file", true},
        {{"run", good, "--library", noLibrary, "--log", log},
         noLibrary + ": cannot load the job library: ",
         false},
        {{"run", good, "--library", platform, "--log", log},
         platform + ": the job library lacks its entry point batchmain",
         true},
        {{"qst", "--library", platform, "--log", log, "1", "o", "f"},
         platform + ": the job library lacks its entry point batchmainQST",
         true},
        {{"run", good, "--log", unwritable}, unwritable + ": cannot open for writing: ", false},
        {{"run", good, "--state", unwritable}, unwritable + ": cannot open for writing: ", false},
        {{"run", good, "--log", log, "--report", unwritable},
         unwritable + ": cannot open for writing: ",
         false},
        {{}, "", false},
        {{"job.ini"}, "job.ini: unknown command (known: run, qst) (see ZYLBatch --help)", true},
        {{"run"}, "", false},
        {{"run", good, "--log"}, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const ProgramRun run = Batch(c.args);
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(StartsWith(run.err, "ZYLBatch: " + c.line)) << run.err;
        EXPECT_EQ(Count(run.err, "\n"), 1u) << run.err;
        EXPECT_TRUE(EndsWith(run.err, "\n"));
        if (c.wholeLine) {
            EXPECT_EQ(run.err, "ZYLBatch: " + c.line + "\n");
        }
        EXPECT_FALSE(fs::exists(m_dir.Path() / "log.txt")) << "a job ran";
    }
}

// Memory that runs out in the job library, whose C++ runtime is its own, is caught by the host
// (the one failure that passes between them): the job fails with its cause, the host lives on.
TEST_F(HostProgram, AJobThatRunsOutOfMemoryFailsWithItsCause) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer ends the process at an allocation larger than it supports";
#endif
    const std::string job = WriteJob("job.job", kJobWithoutInput);
    const ProgramRun run = Batch({"run", job, "--library", BuildPath(ZYL_OUT_OF_MEMORY_JOB_LIBRARY),
                                  "--log", File("log.txt")});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err, "ZYLBatch: the job ran out of memory\n");
}

TEST_F(HostProgram, HelpAndVersion) {
    const ProgramRun help = Batch({"--help"});
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_TRUE(StartsWith(Text(help.out), "Usage:\n  ZYLBatch run JOBFILE")) << help.out;
    EXPECT_EQ(help.err, "");
    // What a job needs of the environment, and where the rest is written down.
    for (const char* part :
         {"ZYLInstallPath", "ZYLKnowledgePath", "ZYLGraphicPath", "TRV_QST_OUT", "TRV_QST_TMP",
          "Exit status:", "/share/doc/ZYLVmoGenerateIdxBatch/HOST.md"}) {
        EXPECT_NE(help.out.find(part), std::string::npos) << part;
    }
    const ProgramRun version = Batch({"--version"});
    EXPECT_EQ(version.exitStatus, 0);
    EXPECT_TRUE(StartsWith(version.out, "ZYLBatch ")) << version.out;
    EXPECT_EQ(Count(Text(version.out), "\n"), 1u);
}

TEST_F(HostProgram, LogIsTruncatedAndStatesAreAppended) {
    // Non-ASCII names: the paths reach the files whole on Windows too.
    const std::string log = "l\xC3\xB6g.txt";
    const std::string states =
        "st\xE2\x82\xAC"
        "tes.txt";
    const std::string job = WriteJob(
        "j\xC3\xB6"
        "b.ini",
        kJobWithoutInput);
    WriteFile(ZYLTest::FromUtf8(File(log)), "an older log that is longer than the new one\n");
    WriteFile(ZYLTest::FromUtf8(File(states)), "7\n");
    // Both option forms carry the non-ASCII bytes through the wide command line on Windows.
    const ProgramRun run = Batch({"run", job, "--log=" + File(log), "--state", File(states)});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");  // not a terminal: no progress shown
    EXPECT_EQ(ReadFile(ZYLTest::FromUtf8(File(log))), kLogWithoutInput);
    EXPECT_EQ(ReadFile(ZYLTest::FromUtf8(File(states))), "7\n100\n");
}

TEST_F(HostProgram, LogGoesToStandardOutputByDefault) {
    const std::string job = WriteJob("job.ini", kJobWithoutInput);
    const ProgramRun run = Batch({"run", job});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.out, kLogWithoutInput);  // byte for byte: no CR added on Windows either
    EXPECT_EQ(run.err, "");
}

TEST_F(HostProgram, RunsARealJobEndToEnd) {
    MakeTree(ZYLTest::RealGenerator());
    // A knowledge root of the environment: its knowledgeTypesCustom directory is what the
    // environment declares, so the job's directory is coherent with it.
    const fs::path knowledge = m_dir.Path() / "kn";
    fs::create_directories(knowledge / "knowledgeTypesCustom" / "sub");
    WriteFile(knowledge / "knowledgeTypesCustom" / "alpha.txt", "alpha\n");
    WriteFile(knowledge / "knowledgeTypesCustom" / "sub" / "beta.txt", "beta\n");
    ScopedEnv knowledgePath("ZYLKnowledgePath", Utf8(knowledge) + "\\resources\\knowledge");
    const std::string directory = Utf8(knowledge) + "\\knowledgeTypesCustom";
    const std::string job = WriteJob("job.ini", JobText({directory}, "0"));

    const ProgramRun run =
        Batch({"run", job, "--log", File("log.txt"), "--state", File("states.txt")});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out, "");
    const std::string log = ReadFile(m_dir.Path() / "log.txt");
    const std::string head =
        ZYLTest::ExpectedLog::BeforeTheRun(directory, m_out) + ZYLTest::ExpectedLog::kCommandHeader;
    EXPECT_TRUE(StartsWith(log, head)) << log;
    EXPECT_TRUE(EndsWith(log, "\n" + ZYLTest::ExpectedLog::CreatedLines(m_out + "\\idx"))) << log;
    EXPECT_EQ(ReadFile(m_dir.Path() / "states.txt"), "1\n100\n");

    const std::string index = ReadFile(m_dir.Path() / "out" / "idx.ZYLNxoIdx");
    EXPECT_TRUE(StartsWith(index, "ZYLNxoIdx")) << index;
    EXPECT_NE(index.find("alpha.txt"), std::string::npos) << index;
    EXPECT_NE(index.find("beta.txt"), std::string::npos) << index;

    // The same job again: the index exists and overwriting was not asked for.
    const ProgramRun again = Batch({"run", job, "--log", File("log.txt")});
    EXPECT_EQ(again.exitStatus, 1);
    EXPECT_TRUE(EndsWith(ReadFile(m_dir.Path() / "log.txt"),
                         "ERROR : The output file already exists and you have not decided to "
                         "overwrite it\n"));
}

TEST_F(HostProgram, SettingsReachTheKnowledgeServices) {
    MakeTree(ZYLTest::RecordingGenerator());
    // A build-path entry is declared as its knowledgeTypesCustom directory; without the setting
    // the environment lacks it.
    const std::string build = Utf8(m_dir.Path() / "build");
    const std::string directory = build + "\\knowledgeTypesCustom";
    const char kIncoherent[] = "WARNING : The environment does not seem to be coherent";
    for (const bool withSetting : {false, true}) {
        SCOPED_TRACE(withSetting ? "with the setting" : "without the setting");
        const std::string job =
            WriteJob("job.ini",
                     JobText({directory}, "1", withSetting ? "KnowledgeBuildPath = " + build : ""));
        const ProgramRun run = Batch({"run", job, "--log", File("log.txt")});
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        const std::string log = ReadFile(m_dir.Path() / "log.txt");
        EXPECT_EQ(log.find(kIncoherent) == std::string::npos, withSetting) << log;
    }
}

TEST_F(HostProgram, OneProcessRunsTheJobRepeatedly) {
    MakeTree(ZYLTest::RecordingGenerator());
    const std::string job = WriteJob("job.ini", JobText({Utf8(m_root)}, "1"));
    const ProgramRun run = Batch(
        {"run", job, "--repeat", "3", "--log", File("log.txt"), "--state", File("states.txt")});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    const std::string log = ReadFile(m_dir.Path() / "log.txt");
    EXPECT_EQ(Count(log, ZYLTest::ExpectedLog::kCountHeader), 3u) << log;
    EXPECT_EQ(Count(log, kSuccessLine), 3u) << log;
    EXPECT_EQ(ReadFile(m_dir.Path() / "states.txt"), "1\n100\n1\n100\n1\n100\n");

    // One failed run among them makes the status 1.
    const std::string failing = WriteJob("failing.ini", kJobWithoutInput);
    EXPECT_EQ(Batch({"run", failing, "--repeat", "2", "--log", File("log.txt")}).exitStatus, 1);
    EXPECT_EQ(ReadFile(m_dir.Path() / "log.txt"), std::string(kLogWithoutInput) + kLogWithoutInput);
}

// The first of three runs fails: the runs after it do not make the host's answer a success.
TEST_F(HostProgram, ALaterRunDoesNotHideAnEarlierFailedOne) {
    MakeTree(ZYLTest::RecordingGenerator());
    const std::string job = WriteJob("job.ini", JobText({Utf8(m_root)}, "1"));
    const std::string once = WriteJob("fail once", "");
    ScopedEnv failOnce("ZYL_RECORD_FAIL_ONCE", once);
    const ProgramRun run = Batch({"run", job, "--repeat", "3", "--log", File("log.txt")});
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    const std::string log = ReadFile(m_dir.Path() / "log.txt");
    EXPECT_EQ(Count(log, ZYLTest::ExpectedLog::kCommandFailed), 1u) << log;
    EXPECT_EQ(Count(log, kSuccessLine), 2u) << log;
}

TEST_F(HostProgram, QstCallsTheCommandLineEntryWithTheArgumentsAsGiven) {
    MakeTree(ZYLTest::RecordingGenerator());
    ScopedEnv record("ZYL_RECORD_FILE", File("recorded"));
    const ProgramRun run = Batch({"qst", "--log", File("log.txt"), "1", m_out, "idx"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(EndsWith(ReadFile(m_dir.Path() / "log.txt"), m_out + "\\idx" + kSuccessLine));
    EXPECT_TRUE(fs::exists(m_dir.Path() / "out" / "idx.ZYLNxoIdx"));
    const std::vector<std::string> recorded = ZYLTest::ReadRecordedArguments(File("recorded"));
    ASSERT_GE(recorded.size(), 3u);
    EXPECT_EQ(recorded[1], m_out + "\\idx");
    EXPECT_EQ(recorded[2], Utf8(m_root));  // the environment's own directory

    // The exit status is the entry's answer: 6 for an index that exists without overwriting.
    const ProgramRun existing = Batch({"qst", "--log", File("log.txt"), "--", "0", m_out, "idx"});
    EXPECT_EQ(existing.exitStatus, 6);
    EXPECT_EQ(ReadFile(m_dir.Path() / "log.txt"),
              "ERROR : The output file already exists and you have not decided to overwrite it\n");
}

TEST_F(HostProgram, QstWithAnotherNumberOfArgumentsShowsItsUsage) {
    for (const Args& arguments : {Args{}, Args{"1", "out"}, Args{"1", "out", "idx", "more"}}) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        Args args{"qst", "--log", File("log.txt")};
        args.insert(args.end(), arguments.begin(), arguments.end());
        const ProgramRun run = Batch(args);
        // The entry's answer, with no log line of its own.
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(ReadFile(m_dir.Path() / "log.txt"), "");
        EXPECT_TRUE(StartsWith(
            run.err, "ZYLBatch: qst: takes three ARGs, " + std::to_string(arguments.size()) +
                         " given (the entry answered 1)\nUsage:\n  ZYLBatch qst "))
            << run.err;
        EXPECT_NE(run.err.find("OVERWRITE OUTPUTDIR FILENAME"), std::string::npos) << run.err;
    }
}

TEST_F(HostProgram, AMisspeltNameIsWarnedAboutAndTheJobRunsAsTheEntryDecides) {
    MakeTree(ZYLTest::RecordingGenerator());
    const std::string job = WriteJob("job.ini",
                                     "# the line numbers count this line\n[input]\n"
                                     "PathsNumber = 1\nInputDirectories1 = \"" +
                                         Utf8(m_root) +
                                         "\"\nInputOverwirte = 1\n"
                                         "[output]\nOutputDirectory = \"" +
                                         m_out + "\"\nOutputFilename = idx\n");
    const ProgramRun run = Batch({"run", job, "--log", File("log.txt")});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err, "ZYLBatch: " + job +
                           ":5: warning: [input] InputOverwirte is read by no job; did you mean "
                           "InputOverwrite?\n");
    EXPECT_TRUE(EndsWith(ReadFile(m_dir.Path() / "log.txt"),
                         "ERROR : Impossible to get the overwriting value\n"));
}

// A name from a job file, and on POSIX the job file's own name, reach the terminal escaped: no
// escape sequence acts and no line breaks, in a warning, a host error and a batch log's heading.
TEST_F(HostProgram, ControlCharactersInNamesShowEscaped) {
#if defined(_WIN32)
    const std::string name = "job.ini";  // a Windows file name holds no control character
    const std::string shownName = name;
#else
    const std::string name = "a\x1B[2Jb\nc.job";
    const std::string shownName = "a\\x1B[2Jb\\x0Ac.job";
#endif
    const std::string job =
        WriteJob(name, std::string("[input]\nInput\x1B]0;x\x07Overwrite = 1\n") +
                           "Paths\x7FNumber = 1\n[output]\nOutputDirectory = x\n");
    const std::string shownJob = File(shownName);
    const ProgramRun run = Batch({"run", job, "--log", File("log.txt")});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err,
              "ZYLBatch: " + shownJob +
                  ":2: warning: [input] Input\\x1B]0;x\\x07Overwrite is read by no job; did you "
                  "mean InputOverwrite?\n"
                  "ZYLBatch: " +
                  shownJob +
                  ":3: warning: [input] Paths\\x7FNumber is read by no job; did you mean "
                  "PathsNumber?\n");

    // A host error names the file and the name as the warning does.
    const std::string twice = WriteJob(name, "[input]\nA\x1B = 1\nA\x1B = 2\n");
    const ProgramRun refused = Batch({"run", twice});
    EXPECT_EQ(refused.exitStatus, 2);
    EXPECT_EQ(refused.err,
              "ZYLBatch: " + shownJob + ":3: the name A\\x1B given twice in this section\n");

    // In a batch, each log's heading and each line of the job's own standard error (here: no
    // generator found, without ZYLInstallPath) name its job file escaped too.
    const std::string other = WriteJob("other.job", kJobWithoutInput);
    fs::create_directories(m_dir.Path() / "out");
    m_out = File("out");
    WriteJob(name, JobText({m_out}, "1"));
    const ProgramRun batch = Batch({"run", job, other});
    EXPECT_EQ(batch.exitStatus, 1) << batch.err;
    EXPECT_NE(batch.out.find("=== " + shownJob + " ===\n"), std::string::npos) << batch.out;
    EXPECT_NE(batch.err.find("ZYLBatch: " + shownJob + ": ZYLBatch: no generator found: "),
              std::string::npos)
        << batch.err;
    for (const std::string* stream : {&batch.out, &batch.err}) {
        EXPECT_EQ(stream->find('\x1B'), std::string::npos) << *stream;
    }
}

#if !defined(_WIN32)
TEST_F(HostProgram, AFailedWriteNamesItsCauseAfterTheJobRan) {
    const std::string job = WriteJob("job.ini", kJobWithoutInput);
    const std::string full = "/dev/full";
    if (!fs::exists(full)) GTEST_SKIP() << "no " << full << " here";
    const std::string cause = ": cannot write: No space left on device\n";
    // The log cannot be written: the states show that the job ran.
    const ProgramRun log = Batch({"run", job, "--log", full, "--state", File("states.txt")});
    EXPECT_EQ(log.exitStatus, 2);
    EXPECT_EQ(log.err, "ZYLBatch: " + full + cause);
    EXPECT_EQ(ReadFile(m_dir.Path() / "states.txt"), "100\n");
    // The states cannot be written: the log shows that the job ran.
    const ProgramRun states = Batch({"run", job, "--log", File("log.txt"), "--state", full});
    EXPECT_EQ(states.exitStatus, 2);
    EXPECT_EQ(states.err, "ZYLBatch: " + full + cause);
    EXPECT_EQ(ReadFile(m_dir.Path() / "log.txt"), kLogWithoutInput);
    // Neither can be written: the first failure, the log's, is the one named.
    const std::string logLink = File("log-full");
    const std::string statesLink = File("states-full");
    fs::create_symlink(full, logLink);
    fs::create_symlink(full, statesLink);
    const ProgramRun both = Batch({"run", job, "--log", logLink, "--state", statesLink});
    EXPECT_EQ(both.exitStatus, 2);
    EXPECT_EQ(both.err, "ZYLBatch: " + logLink + cause);
    // The report cannot be written: the same cause, the first failed write's.
    const ProgramRun report = Batch({"run", job, "--log", File("log.txt"), "--report", full});
    EXPECT_EQ(report.exitStatus, 2);
    EXPECT_EQ(report.err, "ZYLBatch: " + full + cause);
}
#endif

// Without a usable ZYLInstallPath the log says only that no generator was found; the host's line
// after the job names the variable's value and every file the job looked for.
TEST_F(HostProgram, NoGeneratorFoundNamesTheVariableAndTheFilesLookedFor) {
    fs::create_directories(m_dir.Path() / "out");
    m_out = File("out");
    const std::string job = WriteJob("job.ini", JobText({m_out}, "1"));
    const std::string a = File("a");
    const std::string b = File("b");
    // The job's candidate as the system opens it: on POSIX its backslashes are slashes.
    const auto candidate = [](std::string root, const char* separator = "\\") {
        root += separator + std::string("code\\bin\\ZYLVmoGenerateIdx.exe");
#if !defined(_WIN32)
        std::replace(root.begin(), root.end(), '\\', '/');
#endif
        return root;
    };
    struct Case {
        std::optional<std::string> installPath;
        std::string line;
    };
    const Case cases[] = {
        {std::nullopt, "ZYLInstallPath is not set; the job looks for " + candidate("<root>") +
                           " in each of its \";\"-separated roots"},
        // Empty entries name no root; a trailing separator takes no other.
        {a + ";;" + b + "/", "ZYLInstallPath is \"" + a + ";;" + b + "/\"; looked for " +
                                 candidate(a) + ", " + candidate(b + "/", "")},
        {";", "ZYLInstallPath is \";\", which names no install root"},
    };
    const std::string fixedTexts =
        "ERROR : Impossible to find the command to execute\n";  // the job's own, as they were
    for (const Case& c : cases) {
        SCOPED_TRACE(c.installPath.value_or("(not set)"));
        ScopedEnv installPath("ZYLInstallPath", c.installPath);
        const ProgramRun run = Batch({"run", job, "--log", File("log.txt")});
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(run.err, "ZYLBatch: no generator found: " + c.line + "\n");
        const std::string log = ReadFile(m_dir.Path() / "log.txt");
        EXPECT_TRUE(EndsWith(log, fixedTexts)) << log;
        EXPECT_EQ(Count(log, "ERROR : Impossible to get install paths\n"), c.installPath ? 0u : 1u);
        EXPECT_EQ(Count(log, "ZYLInstallPath"), 0u) << log;
    }

    // qst the same; without an install root it answers 2, with the one line that 2 means.
    ScopedEnv wrong("ZYLInstallPath", a);
    const ProgramRun found = Batch({"qst", "--log", File("log.txt"), "1", m_out, "idx"});
    EXPECT_EQ(found.exitStatus, 8);
    EXPECT_EQ(found.err, "ZYLBatch: no generator found: ZYLInstallPath is \"" + a +
                             "\"; looked for " + candidate(a) + "\n");
    ZYLTest::SetEnv("ZYLInstallPath", std::nullopt);
    const ProgramRun unset = Batch({"qst", "1", m_out, "idx"});
    EXPECT_EQ(unset.exitStatus, 2);
    EXPECT_EQ(unset.out, "");
    EXPECT_EQ(unset.err,
              "ZYLBatch: qst: the environment declares no directory to index: ZYLInstallPath is "
              "not set (it names the install roots, and without one no other directory counts)\n");
}

}  // namespace
