// The walk's progress line: on a terminal only, cleared at the end, the index unchanged.
#include <gtest/gtest.h>

#include "GeneratorFixture.h"

namespace ZYLGeneratorTest {
namespace {

// Walks a small fixed tree and checks the error output with and without a terminal. The members
// are set up before the constructor's body runs, so m_temp exists for the first Touch. The output
// sits beside the tree, so the index is not among the files counted.
class ProgressTest : public ::testing::Test {
  protected:
    ProgressTest() {
        // Three directories, four files.
        Touch(Root() / "a");
        Touch(Root() / "b");
        Touch(Root() / "sub" / "c");
        Touch(Root() / "sub" / "deeper" / "d");
    }
    fs::path Root() const { return m_temp.Path() / "tree"; }
    std::vector<std::string> Args() const { return {Arg(m_temp.Path() / "out"), Arg(Root())}; }
    std::string Index() const { return ZYLTest::ReadFile(IndexFile(m_temp.Path() / "out")); }

    ZYLTest::TempDir m_temp;
    ZYLTest::ScopedEnv m_everyDirectory{"ZYL_GENERATOR_PROGRESS_MS", "0"};
    ZYLTest::ScopedEnv m_oneThread{"ZYL_GENERATOR_THREADS", "1"};
};

TEST_F(ProgressTest, ErrorOutputThatIsNoTerminalGetsNothing) {
    GeneratorRun run = RunGenerator(Args());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errorOutput, "");
}

#if !defined(_WIN32)
TEST_F(ProgressTest, TerminalSeesTheCountsAndTheLineClearedAtTheEnd) {
    const std::string noTerminal = ZYLTest::PseudoTerminalSkipReason();
    if (!noTerminal.empty()) GTEST_SKIP() << noTerminal;
    GeneratorRun plain = RunGenerator(Args());
    ASSERT_EQ(plain.status, 0);
    const std::string expectedIndex = Index();

    GeneratorRun run = ZYLTest::RunWithTerminalErrorOutput(ZYLTest::RealGenerator(), Args());
    EXPECT_EQ(run.status, 0);
    const std::string last = "\rZYLVmoGenerateIdx: 3 directories, 4 files";
    // The carriage return takes no column, hence size() - 1: the 42 characters of last give 41
    // spaces, which blank the visible line.
    const std::string cleared = "\r" + std::string(last.size() - 1, ' ') + "\r";
    EXPECT_NE(run.errorOutput.find("\rZYLVmoGenerateIdx: 1 directory, 2 files"), std::string::npos)
        << run.errorOutput;
    // The min keeps the start of substr from wrapping below 0: output shorter than the expected
    // tail is compared whole and fails here, instead of making substr throw.
    EXPECT_EQ(
        run.errorOutput.substr(run.errorOutput.size() -
                               std::min(run.errorOutput.size(), last.size() + cleared.size())),
        last + cleared);
    EXPECT_EQ(Index(), expectedIndex);
}
#endif

}  // namespace
}  // namespace ZYLGeneratorTest
