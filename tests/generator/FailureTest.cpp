// Directories that cannot be read and indexes that cannot be written: one message naming the
// path and the cause, exit status 1, no index written and an earlier one left as it was.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#if !defined(_WIN32)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

#include "Failure.h"
#include "GeneratorFixture.h"
#include "ZYLProgramStart.h"

namespace ZYLGeneratorTest {
namespace {

class GeneratorFailureTest : public ::testing::Test {
  protected:
    GeneratorFailureTest()
        : m_output(m_temp.Path() / "out" / "idx"), m_root(m_temp.Path() / "tree") {
        Touch(m_root / "a");
        Touch(m_root / "sub" / "deeper" / "b");
        fs::create_directories(m_output.parent_path());
        ZYLTest::WriteFile(IndexFile(m_output), kEarlier);
    }

    // One line that names the path and, on POSIX, the system's cause.
    static void ExpectOneMessage(const GeneratorRun& run, const std::string& path,
                                 [[maybe_unused]] int error) {
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.errorOutput.find("\"" + path + "\""), std::string::npos) << run.errorOutput;
        ASSERT_FALSE(run.errorOutput.empty());
        EXPECT_EQ(run.errorOutput.find('\n'), run.errorOutput.size() - 1) << run.errorOutput;
#if !defined(_WIN32)
        EXPECT_NE(run.errorOutput.find(std::strerror(error)), std::string::npos) << run.errorOutput;
#endif
    }

    void ExpectEarlierIndexOnly() {
        EXPECT_EQ(ZYLTest::ReadFile(IndexFile(m_output)), kEarlier);
        EXPECT_EQ(Names(m_output.parent_path()), std::vector<std::string>{"idx.ZYLNxoIdx"});
    }

    static constexpr const char* kEarlier = "an earlier index\n";
    ZYLTest::TempDir m_temp;
    fs::path m_output;
    fs::path m_root;
};

// Every directory argument is checked before anything is written; the first bad one is named.
// Memory that ran out during the walk is the C runtime's ENOMEM, and its message the C runtime's
// words for it on every system, not the Windows message of the same number (12, "invalid access").
TEST(FailureMessage, OutOfMemoryIsSaidInTheCRuntimesWords) {
    EXPECT_EQ(ZYLGenerator::Describe(ZYLGenerator::OutOfMemoryReading("C:\\tree")),
              std::string("cannot read directory \"C:\\tree\": ") + std::strerror(ENOMEM));
}

TEST_F(GeneratorFailureTest, MissingDirectory) {
    fs::path missing = m_temp.Path() / "missing";
    GeneratorRun run =
        RunGenerator({Arg(m_output), Arg(m_root), Arg(missing), Arg(m_temp.Path() / "gone")});
    ExpectOneMessage(run, Arg(missing), ENOENT);
    ExpectEarlierIndexOnly();
}

TEST_F(GeneratorFailureTest, RegularFileGivenAsDirectory) {
    fs::path file = m_root / "a";
    GeneratorRun run = RunGenerator({Arg(m_output), Arg(file)});
    ExpectOneMessage(run, Arg(file), ENOTDIR);
    ExpectEarlierIndexOnly();
}

TEST_F(GeneratorFailureTest, MissingOutputDirectory) {
    fs::path output = m_temp.Path() / "no-such-directory" / "idx";
    GeneratorRun run = RunGenerator({Arg(output), Arg(m_root)});
    ExpectOneMessage(run, Arg(IndexFile(output)), ENOENT);
    EXPECT_FALSE(fs::exists(output.parent_path()));
}

#if !defined(_WIN32)
// Unreadable at the top, or deep inside the tree.
TEST_F(GeneratorFailureTest, UnreadableDirectory) {
    // Writable by anyone, so that only the directory can be what fails.
    fs::permissions(m_output.parent_path(), fs::perms::all);
    fs::permissions(IndexFile(m_output), fs::perms::all);
    for (const fs::path& unreadable : {m_root, m_root / "sub" / "deeper"}) {
        SCOPED_TRACE(Arg(unreadable));
        fs::permissions(unreadable, fs::perms::none);
        GeneratorRun run = RunGeneratorUnprivileged({Arg(m_output), Arg(m_root)});
        fs::permissions(unreadable, fs::perms::owner_all | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read |
                                        fs::perms::others_exec);
        ExpectOneMessage(run, Arg(unreadable), EACCES);
        ExpectEarlierIndexOnly();
    }
}

// A file size limit of 0 with SIGXFSZ ignored, as its starter left it: the generator's first write
// fails with "File too large" instead of the signal ending it, and it says so.
TEST_F(GeneratorFailureTest, FileSizeLimitWithItsSignalIgnored) {
    struct rlimit previous {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    struct rlimit none = previous;
    none.rlim_cur = 0;
    const sighandler_t handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
    const GeneratorRun run = RunGenerator({Arg(m_output), Arg(m_root)});
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &previous), 0);
    std::signal(SIGXFSZ, handler);
    ExpectOneMessage(run, Arg(IndexFile(m_output)), EFBIG);
    ExpectEarlierIndexOnly();
}

// Asked to end with a starter that has ended (before the generator could ask, so that the
// generator is another's child by then), the generator ends at once and writes nothing: by
// SIGTERM, or by SIGKILL when it was started with SIGTERM ignored. A starter that has ended but
// was not waited for yet (a zombie) has ended too.
TEST_F(GeneratorFailureTest, AStarterAlreadyGoneEndsItAtOnce) {
#if defined(__linux__)
    for (const bool reaped : {true, false}) {
        SCOPED_TRACE(reaped ? "the starter reaped" : "the starter a zombie");
        std::fflush(nullptr);
        const pid_t starter = fork();
        ASSERT_GE(starter, 0);
        if (starter == 0) {
            pause();
            _exit(0);
        }
        const std::string request = ZYLSystem::EndWithStarter(starter);
        kill(starter, SIGKILL);
        int status = 0;
        if (reaped) {
            ASSERT_EQ(waitpid(starter, &status, 0), starter);
        } else {
            siginfo_t info{};
            ASSERT_EQ(waitid(P_PID, static_cast<id_t>(starter), &info, WEXITED | WNOWAIT), 0);
        }
        ZYLTest::ScopedEnv variable("ZYL_END_WITH_PARENT", request);
        for (const bool termIgnored : {false, true}) {
            SCOPED_TRACE(termIgnored ? "SIGTERM ignored" : "SIGTERM at its default");
            const sighandler_t handler = std::signal(SIGTERM, termIgnored ? SIG_IGN : SIG_DFL);
            const GeneratorRun run = RunGenerator({Arg(m_output), Arg(m_root)});
            std::signal(SIGTERM, handler);
            EXPECT_EQ(run.status, termIgnored ? -SIGKILL : -SIGTERM);
            EXPECT_EQ(run.errorOutput, "");
            ExpectEarlierIndexOnly();
        }
        if (!reaped) waitpid(starter, &status, 0);
    }
#else
    GTEST_SKIP() << "only Linux ties a process's end to its parent's";
#endif
}

// From the build tree, and from a build tree below a directory that only its owner may enter (a
// clone in root's home), which the unprivileged user cannot reach.
TEST_F(GeneratorFailureTest, WriteProtectedOutputDirectory) {
    const fs::path privateClone = m_temp.Path() / "private";
    const fs::path privateGenerator = privateClone / "build" / "ZYLVmoGenerateIdx";
    fs::create_directories(privateGenerator.parent_path());
    fs::copy_file(ZYLTest::RealGenerator(), privateGenerator);
    fs::permissions(privateClone, fs::perms::owner_all);
    ZYLTest::MakeReadOnly(m_output.parent_path());
    for (const fs::path& generator : {ZYLTest::RealGenerator(), privateGenerator}) {
        SCOPED_TRACE(Arg(generator));
        GeneratorRun run = RunGeneratorUnprivileged({Arg(m_output), Arg(m_root)}, generator);
        ExpectOneMessage(run, Arg(IndexFile(m_output)), EACCES);
        ExpectEarlierIndexOnly();
    }
    ZYLTest::MakeWritable(m_output.parent_path());
}

// A child that fails ends with one line naming what failed, instead of carrying on as a second
// run of the remaining tests.
TEST(UnprivilegedRunTest, AProgramThatCannotStartFailsTheTestWithOneLine) {
    if (geteuid() != 0) GTEST_SKIP() << "runs as another user only when the tests run as root";
    ZYLTest::TempDir temp;
    const fs::path missing = temp.Path() / "missing";
    std::string answer = "not run";
    EXPECT_NONFATAL_FAILURE(answer = ZYLTest::RunUnprivileged([&missing] {
                                ZYLTest::RunCapturingErrorOutput(missing, {});
                                return std::string("started");
                            }),
                            "cannot start \"" + Arg(missing) + "\": " + std::strerror(ENOENT));
    EXPECT_EQ(answer, "");
}
#endif

}  // namespace
}  // namespace ZYLGeneratorTest
