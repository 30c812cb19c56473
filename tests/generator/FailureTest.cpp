// Directories that cannot be read and indexes that cannot be written: one message naming the
// path and the cause, exit status 1, no index written and an earlier one left as it was.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "GeneratorFixture.h"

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

TEST_F(GeneratorFailureTest, WriteProtectedOutputDirectory) {
    ZYLTest::MakeReadOnly(m_output.parent_path());
    GeneratorRun run = RunGeneratorUnprivileged({Arg(m_output), Arg(m_root)});
    ZYLTest::MakeWritable(m_output.parent_path());
    ExpectOneMessage(run, Arg(IndexFile(m_output)), EACCES);
    ExpectEarlierIndexOnly();
}
#endif

}  // namespace
}  // namespace ZYLGeneratorTest
