// The index appears whole or not at all: an earlier index survives every failure, and no
// temporary file is left behind.
#include <gtest/gtest.h>

#include <cstring>

#if !defined(_WIN32)
#include <sys/resource.h>

#include <csignal>
#endif

#include "GeneratorFixture.h"

namespace ZYLGeneratorTest {
namespace {

class AtomicWriteTest : public ::testing::Test {
  protected:
    AtomicWriteTest() : m_output(m_temp.Path() / "out" / "idx"), m_root(m_temp.Path() / "tree") {
        fs::create_directories(m_output.parent_path());
        Touch(m_root / "a");
        Touch(m_root / "sub" / "b");
    }

    std::vector<std::string> Args() const { return {Arg(m_output), Arg(m_root)}; }

    ZYLTest::TempDir m_temp;
    fs::path m_output;
    fs::path m_root;
};

TEST_F(AtomicWriteTest, ReplacesAnEarlierIndex) {
    ZYLTest::WriteFile(IndexFile(m_output), "an earlier index\n");
    GeneratorRun run = RunGenerator(Args());
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    EXPECT_EQ(
        ZYLTest::ReadFile(IndexFile(m_output)),
        ZYLTest::kIndexHeaderLine + DirectoryLine(Arg(m_root)) + "file a\nfile sub/b\nend 1 2\n");
    EXPECT_EQ(Names(m_output.parent_path()), std::vector<std::string>{"idx.ZYLNxoIdx"});
}

// A full disk at every interesting point: before the first byte, inside the text, one byte
// short of its end; and, as the boundary, room for exactly the whole index.
TEST_F(AtomicWriteTest, FullDiskKeepsTheEarlierIndex) {
    GeneratorRun first = RunGenerator(Args());
    ASSERT_EQ(first.status, 0) << first.errorOutput;
    const std::string complete = ZYLTest::ReadFile(IndexFile(m_output));
    const std::string earlier = "an earlier index\n";

    for (bool withEarlier : {true, false}) {
        for (size_t room : {size_t{0}, size_t{7}, complete.size() - 1}) {
            SCOPED_TRACE("room " + std::to_string(room) + (withEarlier ? ", earlier index" : ""));
            fs::remove(IndexFile(m_output));
            if (withEarlier) ZYLTest::WriteFile(IndexFile(m_output), earlier);
            ZYLTest::ScopedEnv full("ZYL_GENERATOR_FAIL_AFTER_BYTES", std::to_string(room));

            GeneratorRun run = RunGenerator(Args());
            EXPECT_EQ(run.status, 1);
            EXPECT_NE(run.errorOutput.find(Arg(IndexFile(m_output))), std::string::npos)
                << run.errorOutput;
#if !defined(_WIN32)
            EXPECT_NE(run.errorOutput.find(std::strerror(ENOSPC)), std::string::npos)
                << run.errorOutput;
#endif
            if (withEarlier) {
                EXPECT_EQ(ZYLTest::ReadFile(IndexFile(m_output)), earlier);
                EXPECT_EQ(Names(m_output.parent_path()), std::vector<std::string>{"idx.ZYLNxoIdx"});
            } else {
                EXPECT_EQ(Names(m_output.parent_path()), std::vector<std::string>{});
            }
        }
    }
    ZYLTest::ScopedEnv enough("ZYL_GENERATOR_FAIL_AFTER_BYTES", std::to_string(complete.size()));
    GeneratorRun run = RunGenerator(Args());
    EXPECT_EQ(run.status, 0) << run.errorOutput;
    EXPECT_EQ(ZYLTest::ReadFile(IndexFile(m_output)), complete);
}

#if !defined(_WIN32)
// A signal that ends the generator while it writes (here the file size limit, which a test can
// set for its child alone) takes the temporary file with it.
TEST_F(AtomicWriteTest, EndedBySignalWhileWritingLeavesNoTemporaryFile) {
    ZYLTest::WriteFile(IndexFile(m_output), "an earlier index\n");
    struct rlimit previous;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    struct rlimit small = previous;
    small.rlim_cur = 8;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    GeneratorRun run = RunGenerator(Args());
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &previous), 0);

    EXPECT_EQ(run.status, -SIGXFSZ) << run.errorOutput;
    EXPECT_EQ(ZYLTest::ReadFile(IndexFile(m_output)), "an earlier index\n");
    EXPECT_EQ(Names(m_output.parent_path()), std::vector<std::string>{"idx.ZYLNxoIdx"});
}
#endif

// Whatever stands at a temporary name, a file or (on POSIX) a link to a file elsewhere, is left as
// it is, and the generator takes the next name.
TEST_F(AtomicWriteTest, ANameTakenAtTheTemporaryPathIsLeftAlone) {
    const fs::path directory = m_output.parent_path();
    const fs::path elsewhere = m_temp.Path() / "elsewhere";
    ZYLTest::WriteFile(elsewhere, "not the generator's\n");
    std::vector<std::string> taken;
    const GeneratorRun run = ZYLTest::RunWithItsProcessId(
        ZYLTest::RealGenerator(), Args(), [&](unsigned long processId) {
            const std::string name = "idx.ZYLNxoIdx.tmp" + std::to_string(processId) + "-";
            taken.push_back(name + "0");
            ZYLTest::WriteFile(directory / taken.back(), "a file of its own\n");
#if !defined(_WIN32)
            taken.push_back(name + "1");
            fs::create_symlink(elsewhere, directory / taken.back());
#endif
        });
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    EXPECT_EQ(
        ZYLTest::ReadFile(IndexFile(m_output)),
        ZYLTest::kIndexHeaderLine + DirectoryLine(Arg(m_root)) + "file a\nfile sub/b\nend 1 2\n");
    ASSERT_FALSE(taken.empty());
    EXPECT_EQ(ZYLTest::ReadFile(directory / taken[0]), "a file of its own\n");
    EXPECT_EQ(ZYLTest::ReadFile(elsewhere), "not the generator's\n");
    taken.insert(taken.begin(), "idx.ZYLNxoIdx");
    EXPECT_EQ(Names(directory), taken);
}

// The rename itself fails: a directory stands where the index would go.
TEST_F(AtomicWriteTest, IndexPathTakenByADirectoryFailsCleanly) {
    fs::create_directories(IndexFile(m_output) / "inside");
    GeneratorRun run = RunGenerator(Args());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errorOutput.find(Arg(IndexFile(m_output))), std::string::npos) << run.errorOutput;
    EXPECT_TRUE(fs::is_directory(IndexFile(m_output) / "inside"));
    EXPECT_EQ(Names(m_output.parent_path()), std::vector<std::string>{"idx.ZYLNxoIdx"});
}

// A name so long that the temporary name beside it would not fit in a directory entry.
TEST_F(AtomicWriteTest, LongIndexNameStillWritesAtomically) {
    fs::path output = m_output.parent_path() / std::string(240, 'n');
    GeneratorRun run = RunGenerator({Arg(output), Arg(m_root)});
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    EXPECT_EQ(
        ZYLTest::ReadFile(IndexFile(output)),
        ZYLTest::kIndexHeaderLine + DirectoryLine(Arg(m_root)) + "file a\nfile sub/b\nend 1 2\n");
    EXPECT_EQ(Names(m_output.parent_path()),
              std::vector<std::string>{std::string(240, 'n') + ".ZYLNxoIdx"});
}

}  // namespace
}  // namespace ZYLGeneratorTest
