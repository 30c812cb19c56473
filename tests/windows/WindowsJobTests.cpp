// The job library on Windows paths, through its DLL: an output directory given with a trailing
// backslash, an install root with a blank in it, a read-only index file, non-ASCII directories
// indexed by the real generator, and whole batch jobs on drive-letter paths and drive roots.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ZYLExpectedLog.h"
#include "ZYLTestJob.h"
#include "ZYLTestSupport.h"
#include "ZYLVmoGenerateIdxBatch.h"
#include "batch/ZYLBatchHostModel.h"

namespace {

namespace fs = std::filesystem;
using ZYLTest::ScopedEnv;
using ZYLTest::TempDir;

// Bound by reference, so no copy is made. The tests search the log for a newline, the output path
// and this suffix, so a match has to begin at the start of a log line.
const std::string& kCreated = ZYLTest::ExpectedLog::kCreatedSuffix;

// Gives each test its own directories, an install root holding the recording generator, and an
// open job. Tests call Run and then compare its answer, the captured log, the recorded arguments
// and the index file. Member order matters: work comes first because the later paths are built
// from it, and it is destroyed last, after the job and the environment settings.
class WindowsJobTest : public ::testing::Test {
  protected:
    TempDir work;
    const std::string out = MakeDirectory("Out");
    const std::string input = MakeDirectory("in");
    const fs::path recordFile = work.Path() / "record";
    // Install creates the root before the variable is set and hands back the same path. The two
    // blanks in that path put every test here through a program path that needs quoting.
    ScopedEnv install{"ZYLInstallPath", Install(work.Str() + "\\Program Files\\Zyl Platform")};
    ScopedEnv record{"ZYL_RECORD_FILE", ZYLTest::Utf8(recordFile)};
    ScopedEnv exitStatus{"ZYL_RECORD_EXIT", std::nullopt};
    ScopedEnv noIndex{"ZYL_RECORD_NO_INDEX", std::nullopt};
    ScopedEnv knowledge{"ZYLKnowledgePath", std::nullopt};
    ScopedEnv graphic{"ZYLGraphicPath", std::nullopt};
    ScopedEnv scratch{"TRV_QST_OUT", std::nullopt};
    ZYLHost::ScopedJob job{ZYLHost::BatchSetup{}};

    // Called from the initializers of out and input, which works only because work is declared
    // before them. A directory that already exists is no error.
    std::string MakeDirectory(const std::string& name) const {
        const std::string path = work.Str() + "\\" + name;
        fs::create_directories(ZYLTest::FromUtf8(path));
        return path;
    }
    static std::string Install(const std::string& root) {
        ZYLTest::MakeInstallRoot(ZYLTest::FromUtf8(root), ZYLTest::RecordingGenerator());
        return root;
    }
    // Clears the captured log and the record before each call, so what a test reads afterwards
    // belongs to its latest Run alone. Removing a record that does not exist is harmless. The
    // return value is the library's own answer, 0 on success.
    int Run(const std::vector<std::string>& directories, bool overwrite,
            const std::string& outputDirectory, const std::string& fileName) {
        ZYLListValZYLUnicodeString list;
        for (const std::string& directory : directories) list.Append(directory.c_str());
        ZYLHost::ClearCaptured();
        fs::remove(recordFile);
        return ZYLVmoGenerateIdxBatchMain(&list, overwrite, outputDirectory.c_str(),
                                          fileName.c_str());
    }
    // The generator's arguments after its program name.
    std::vector<std::string> Recorded() const {
        std::vector<std::string> arguments = ZYLTest::ReadRecordedArguments(recordFile);
        // The check is needed because erasing from an empty vector is undefined; the record is
        // empty when no generator ran.
        if (!arguments.empty()) arguments.erase(arguments.begin());
        return arguments;
    }
};

TEST_F(WindowsJobTest, DriveLetterOutputDirectory) {
    ASSERT_EQ(Run({input}, false, out, "idx"), 0);
    const std::string outputPath = out + "\\idx";
    // Whole vectors are compared: the output path comes first and without the index extension,
    // then the inputs in order.
    EXPECT_EQ(Recorded(), (std::vector<std::string>{outputPath, input}));
    EXPECT_NE(ZYLHost::CapturedLog().find("\n" + outputPath + kCreated), std::string::npos)
        << ZYLHost::CapturedLog();
    EXPECT_EQ(ZYLTest::ReadFile(ZYLTest::FromUtf8(outputPath + ".ZYLNxoIdx")), "recorded\n");
}

// "C:\Out\" stays as given: the output path holds two backslashes, and the directory tested is
// "C:\Out\" with its backslash.
TEST_F(WindowsJobTest, OutputDirectoryWithTrailingBackslash) {
    ASSERT_EQ(Run({input}, false, out + "\\", "idx"), 0) << ZYLHost::CapturedLog();
    const std::string outputPath = out + "\\\\idx";
    EXPECT_EQ(Recorded(), (std::vector<std::string>{outputPath, input}));
    EXPECT_NE(ZYLHost::CapturedLog().find("\n" + outputPath + kCreated), std::string::npos)
        << ZYLHost::CapturedLog();
    // Windows treats repeated separators as one, so the file written through "Out\\idx" is found
    // here under a single backslash.
    EXPECT_EQ(ZYLTest::ReadFile(ZYLTest::FromUtf8(out + "\\idx.ZYLNxoIdx")), "recorded\n");

    // A second run finds the index through the doubled backslash.
    EXPECT_EQ(Run({input}, false, out + "\\", "idx"), 6);
    // A directory that does not exist answers 3, distinct from the 6 for an index that exists when
    // overwriting is off.
    EXPECT_EQ(Run({input}, false, out + "\\missing\\", "idx"), 3);
}

TEST_F(WindowsJobTest, ReadOnlyIndexFile) {
    const fs::path index = ZYLTest::FromUtf8(out + "\\idx.ZYLNxoIdx");
    ZYLTest::WriteFile(index, "old");
    ZYLTest::MakeReadOnly(index);
    // With overwriting on, the existing file gets past the exists check and the write protection
    // decides: 7. Without it, the same file answers 6.
    EXPECT_EQ(Run({input}, true, out, "idx"), 7);
    EXPECT_EQ(ZYLHost::CapturedLog(), "ERROR : The output file is write protected\n");
    EXPECT_EQ(Run({input}, false, out, "idx"), 6);
    // Speaks for the second run only, since Run removed the record before it. Neither that refusal
    // nor an earlier one may leave arguments behind.
    EXPECT_TRUE(Recorded().empty());

    ZYLTest::MakeWritable(index);
    EXPECT_EQ(Run({input}, true, out, "idx"), 0);
    EXPECT_EQ(ZYLTest::ReadFile(index), "recorded\n");
}

TEST_F(WindowsJobTest, GeneratorUnderAnInstallRootWithBlanksGetsWholePaths) {
    const std::string other = MakeDirectory("in2");
    ASSERT_EQ(Run({input, other}, false, out, "idx"), 0) << ZYLHost::CapturedLog();
    // Two inputs arrive as two separate arguments after the output path, so nothing was split or
    // joined on the way.
    EXPECT_EQ(Recorded(), (std::vector<std::string>{out + "\\idx", input, other}));
    const std::string generator =
        work.Str() + "\\Program Files\\Zyl Platform\\code\\bin\\ZYLVmoGenerateIdx";
    EXPECT_NE(ZYLHost::CapturedLog().find(generator), std::string::npos) << ZYLHost::CapturedLog();
}

// The real generator over a tree with non-ASCII names: the index names them in UTF-8.
TEST_F(WindowsJobTest, NonAsciiDirectoriesWithTheRealGenerator) {
    const std::string root = work.Str() + "\\Programme-\xc3\xbc";
    ZYLTest::MakeInstallRoot(ZYLTest::FromUtf8(root), ZYLTest::RealGenerator());
    // Replaces the fixture's install root for this test. As a local it is destroyed before the
    // fixture's members, so the settings unwind in reverse order.
    ScopedEnv real("ZYLInstallPath", root);
    const std::string tree = MakeDirectory("Eingabe-\xe7\x9b\xae\xe5\xbd\x95");    // Eingabe-目录
    const std::string target = MakeDirectory("Ausgabe-\xce\xa9");                  // Ausgabe-Ω
    // A hex escape runs on through any hex digits after it, so the character that follows must not
    // be one: here "t" and "." end the escapes.
    ZYLTest::WriteFile(ZYLTest::FromUtf8(tree + "\\\xc3\xa9t\xc3\xa9.txt"), "x");  // été.txt
    fs::create_directories(ZYLTest::FromUtf8(tree + "\\sub-\xc3\x9f"));            // sub-ß
    ZYLTest::WriteFile(ZYLTest::FromUtf8(tree + "\\sub-\xc3\x9f\\a.txt"), "y");

    ASSERT_EQ(Run({tree}, false, target, "idx"), 0) << ZYLHost::CapturedLog();
    const std::string index = ZYLTest::ReadFile(ZYLTest::FromUtf8(target + "\\idx.ZYLNxoIdx"));
    EXPECT_NE(index.find("\xc3\xa9t\xc3\xa9.txt"), std::string::npos) << index;
    // The index separates path parts with a slash, although the tree was created with backslashes.
    EXPECT_NE(index.find("sub-\xc3\x9f/a.txt"), std::string::npos) << index;
}

TEST_F(WindowsJobTest, BatchJobOnDriveLetterPaths) {
    ZYLHost::BatchSetup setup;
    // Input directories are numbered from 1 up to PathsNumber. The trailing backslashes are
    // dropped on the batchmain route; passed straight to ZYLVmoGenerateIdxBatchMain, as Run does,
    // an output directory keeps its own.
    setup.input = ZYLHost::ParameterMap{
        {"PathsNumber", "1"}, {"InputDirectories1", input + "\\"}, {"InputOverwrite", "1"}};
    setup.output =
        ZYLHost::ParameterMap{{"OutputDirectory", out + "\\"}, {"OutputFilename", "idx"}};
    ScopedEnv knowledgePath("ZYLKnowledgePath", input);
    // batchmain takes no arguments and works from the job's parameters, so the job must begin
    // first. Log and states are copied before EndJob, and the checks use the copies.
    ZYLHost::BeginJob(setup);
    const int answer = batchmain();
    const std::string log = ZYLHost::CapturedLog();
    const std::vector<int> states = ZYLHost::CapturedStates();
    ZYLHost::EndJob();

    EXPECT_EQ(answer, 0) << log;
    // Exactly two states, in this order: 1, then 100.
    EXPECT_EQ(states, (std::vector<int>{1, 100}));
    // Both directories lose their trailing backslash.
    EXPECT_EQ(Recorded(), (std::vector<std::string>{out + "\\idx", input}));
    EXPECT_NE(log.find("\n" + out + "\\idx" + kCreated), std::string::npos) << log;
}

// A drive root stays a root however its separators come: "C:" alone would name the drive's
// current directory, and the generator would list another tree.
TEST_F(WindowsJobTest, DriveRootInputDirectoriesKeepOneBackslash) {
    // Relies on the temporary directory's path starting with a drive letter and a colon.
    const std::string drive = work.Str().substr(0, 2);  // "C:"
    ZYLHost::BatchSetup setup;
    // With drive C:, the first three values are "C:\", "C:/" and "C:\\/", and each must become
    // "C:\". The fourth is an ordinary directory followed by "\/", which loses both separators.
    setup.input = ZYLHost::ParameterMap{{"PathsNumber", "4"},
                                        {"InputDirectories1", drive + "\\"},
                                        {"InputDirectories2", drive + "/"},
                                        {"InputDirectories3", drive + "\\\\/"},
                                        {"InputDirectories4", input + "\\/"},
                                        {"InputOverwrite", "1"}};
    setup.output = ZYLHost::ParameterMap{{"OutputDirectory", out}, {"OutputFilename", "idx"}};

    const ZYLTest::JobOutcome outcome = ZYLTest::RunBatchMain(setup);

    EXPECT_EQ(outcome.answer, 0) << outcome.log;
    const std::string root = drive + "\\";
    // The root is expected three times: equal directories are passed on as often as they are
    // given, in their order.
    EXPECT_EQ(Recorded(), (std::vector<std::string>{out + "\\idx", root, root, root, input}));
}

}  // namespace
