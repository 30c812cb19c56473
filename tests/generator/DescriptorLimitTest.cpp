// The walk under a small limit of open files: it keeps only some directories open and opens the
// others again by their paths, so the index is the one that an unlimited run writes.
#include <gtest/gtest.h>

#if !defined(_WIN32)

#include "GeneratorFixture.h"

namespace ZYLGeneratorTest {
namespace {

class DescriptorLimitTest : public ::testing::Test {
  protected:
    // 100 directory arguments, each with a file: all were once opened before the walk.
    std::vector<std::string> ManyRoots() {
        std::vector<std::string> args{Arg(Output())};
        for (int i = 0; i < 100; ++i) {
            fs::path root = m_temp.Path() / "roots" / ("r" + std::to_string(i));
            Touch(root / "file");
            args.push_back(Arg(root));
        }
        return args;
    }

    // 200 levels; the first entry of each leads deeper, and the second, a directory with a
    // file, waits with its parent open.
    std::vector<std::string> DeepTree() {
        fs::path root = m_temp.Path() / "deep";
        fs::path level = root;
        for (int depth = 0; depth < 200; ++depth) {
            Touch(level / "b" / "file");
            level /= "a";
        }
        Touch(level / "leaf");
        return {Arg(Output()), Arg(root)};
    }

    fs::path Output() const { return m_temp.Path() / "out"; }

    ZYLTest::TempDir m_temp;
};

TEST_F(DescriptorLimitTest, ManyRootsAndDeepTreesGiveTheUnlimitedIndexUnderALowLimit) {
    struct Case {
        unsigned long openFiles;
        std::optional<std::string> threads;  // none: as many as the machine gives
        std::optional<std::string> kept;     // a budget of kept directories past the limit
    };
    const Case cases[] = {
        {64, "1", std::nullopt},
        {64, std::nullopt, std::nullopt},
        {12, std::nullopt, std::nullopt},  // less than two per thread: nothing stays open
        {64, "1", "1000"},                 // the system runs out: the walk gives back and goes on
        {64, std::nullopt, "1000"},
    };
    for (const std::vector<std::string>& args : {ManyRoots(), DeepTree()}) {
        GeneratorRun unlimited = RunGenerator(args);
        ASSERT_EQ(unlimited.status, 0) << unlimited.errorOutput;
        const std::string expected = ZYLTest::ReadFile(IndexFile(Output()));
        for (const Case& row : cases) {
#if defined(__SANITIZE_ADDRESS__)
            // The sanitizers' runtime needs descriptors of its own to check a type: with none
            // left it reports the first shared pointer released then as of an invalid type. A
            // budget past the limit uses them all up on purpose, and so can the smallest limit
            // when many walking threads each hold a directory; the plain build runs these rows.
            if (row.kept || row.openFiles < 64) continue;
#endif
            SCOPED_TRACE(args[1] + " under " + std::to_string(row.openFiles) + " files, threads " +
                         row.threads.value_or("default") + ", kept " + row.kept.value_or("-"));
            ZYLTest::ScopedEnv threads("ZYL_GENERATOR_THREADS", row.threads);
            ZYLTest::ScopedEnv kept("ZYL_GENERATOR_KEPT_DIRECTORIES", row.kept);
            fs::remove(IndexFile(Output()));
            GeneratorRun run =
                ZYLTest::RunWithOpenFileLimit(ZYLTest::RealGenerator(), args, row.openFiles);
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(run.errorOutput, "");
            EXPECT_EQ(ZYLTest::ReadFile(IndexFile(Output())), expected);
        }
    }
}

}  // namespace
}  // namespace ZYLGeneratorTest

#endif
