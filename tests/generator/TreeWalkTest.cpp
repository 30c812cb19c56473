// The walk: what is listed, what is not followed, and that the result does not depend on how
// the walk went.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif
#if defined(__linux__)
#include <linux/magic.h>
#include <sched.h>
#include <sys/vfs.h>
#endif

#include "GeneratorFixture.h"
#include "ZYLPinnedToOneProcessor.h"

namespace ZYLGeneratorTest {
namespace {

class TreeWalkTest : public ::testing::Test {
  protected:
    fs::path Output() const { return m_temp.Path() / "out"; }

    std::string Generate(const fs::path& root) {
        GeneratorRun run = RunGenerator({Arg(Output()), Arg(root)});
        EXPECT_EQ(run.status, 0) << run.errorOutput;
        return ZYLTest::ReadFile(IndexFile(Output()));
    }

    // A tree wide and deep enough for the threads to share it.
    fs::path MakeMediumTree() {
        fs::path root = m_temp.Path() / "medium";
        for (int top = 0; top < 12; ++top) {
            for (int middle = 0; middle < 6; ++middle) {
                fs::path directory =
                    root / ("t" + std::to_string(top)) / ("m" + std::to_string(middle));
                for (int file = 0; file < 8; ++file) {
                    Touch(directory / ("f" + std::to_string(file)));
                }
                Touch(directory.parent_path() / ("m" + std::to_string(middle) + ".txt"));
                Touch(directory / "deep" / "er" / "still" / "leaf");
            }
        }
        return root;
    }

    ZYLTest::TempDir m_temp;
};

TEST_F(TreeWalkTest, ListsEveryRegularFileOnceWhateverTheThreads) {
    fs::path root = MakeMediumTree();
    std::vector<std::string> onDisk = RegularFilesOnDisk(root);
    std::string previous;
    for (const char* threads : {"1", "2", "8", "32"}) {
        ZYLTest::ScopedEnv env("ZYL_GENERATOR_THREADS", threads);
        std::string index = Generate(root);
        ParsedIndex parsed = ParseIndex(index);
        ASSERT_TRUE(parsed.valid) << parsed.problem;
        ASSERT_EQ(parsed.directories.size(), 1u);
        EXPECT_EQ(parsed.directories[0].second, onDisk) << threads << " threads";
        if (!previous.empty()) {
            EXPECT_EQ(index, previous) << threads << " threads";
        }
        previous = index;
    }
}

// The walk keeps each directory's lines packed into large blocks until the index is written: a
// directory whose lines need a block of their own, between directories that fill several shared
// blocks, still gives every file once and in order.
TEST_F(TreeWalkTest, DirectoriesOfEverySizeKeepTheirLinesWhole) {
    fs::path root = m_temp.Path() / "sizes";
    const std::string longName(200, 'n');
    auto fill = [&](const fs::path& directory, int files) {
        for (int file = 0; file < files; ++file) {
            Touch(directory / (longName + std::to_string(file)), "");
        }
    };
    // Together past a block; one of them alone past a quarter of one.
    for (const char* shared : {"a", "c", "d", "f", "g", "h"}) fill(root / shared, 900);
    fill(root / "b" / "huge", 1400);
    fill(root / "b", 3);
    Touch(root / "e" / "small");
    std::vector<std::string> onDisk = RegularFilesOnDisk(root);
    for (const char* threads : {"1", "4"}) {
        ZYLTest::ScopedEnv env("ZYL_GENERATOR_THREADS", threads);
        ParsedIndex parsed = ParseIndex(Generate(root));
        ASSERT_TRUE(parsed.valid) << parsed.problem;
        ASSERT_EQ(parsed.directories.size(), 1u);
        EXPECT_EQ(parsed.directories[0].second, onDisk) << threads << " threads";
    }
}

// The generator reads alone and starts helpers only once a first batch of directories or entries
// has shown that the tree has work to share: most jobs index small trees, where a thread start
// costs more than it saves. The index is the same either way (above).
TEST_F(TreeWalkTest, HelperThreadsStartOnlyForTreesWithWorkToShare) {
    struct Row {
        const char* tree;
        int directories;  // under the root, each holding files and subdirectory chains
        int files;        // in each of those directories
        int depth;        // a chain of that many directories below each
        bool helpers;
    };
    const Row rows[] = {
        {"empty", 0, 0, 0, false},
        {"five directories of ten files", 5, 10, 0, false},
        {"a chain forty deep: never more than one waits", 1, 1, 40, false},
        {"forty empty directories", 40, 0, 0, true},
        {"four directories of 1,500 files", 4, 1500, 0, true},
    };
    ZYLTest::ScopedEnv threads("ZYL_GENERATOR_THREADS", "8");
    ZYLTest::ScopedEnv show("ZYL_GENERATOR_SHOW_HELPERS", "1");
    int treeNumber = 0;
    for (const Row& row : rows) {
        fs::path root = m_temp.Path() / ("tree" + std::to_string(treeNumber++));
        fs::create_directories(root);
        for (int d = 0; d < row.directories; ++d) {
            fs::path directory = root / ("d" + std::to_string(d));
            fs::create_directories(directory);
            for (int f = 0; f < row.files; ++f) Touch(directory / ("f" + std::to_string(f)));
            for (int level = 0; level < row.depth; ++level) {
                directory /= "c";
                fs::create_directory(directory);
            }
        }
        GeneratorRun run = RunGenerator({Arg(Output()), Arg(root)});
        ASSERT_EQ(run.status, 0) << row.tree << ": " << run.errorOutput;
        if (row.helpers) {
            EXPECT_EQ(run.errorOutput.find("ZYLVmoGenerateIdx: 0 helper threads"),
                      std::string::npos)
                << row.tree << ": " << run.errorOutput;
            EXPECT_NE(run.errorOutput.find(" helper threads"), std::string::npos) << row.tree;
        } else {
            EXPECT_EQ(run.errorOutput, "ZYLVmoGenerateIdx: 0 helper threads\n") << row.tree;
        }
    }
}

#if defined(__linux__)
// A program pinned to one processor (taskset, a container's cpuset) gains nothing from threads:
// by default the generator runs no more than the processors it may run on.
TEST_F(TreeWalkTest, AGeneratorPinnedToOneProcessorWalksAlone) {
    fs::path root = m_temp.Path() / "wide";
    for (int d = 0; d < 40; ++d) fs::create_directories(root / ("d" + std::to_string(d)));
    ZYLTest::ScopedEnv show("ZYL_GENERATOR_SHOW_HELPERS", "1");
    GeneratorRun pinned;
    {
        const ZYLTest::PinnedToOneProcessor pin;
        ASSERT_TRUE(pin.pinned);
        pinned = RunGenerator({Arg(Output()), Arg(root)});
    }
    EXPECT_EQ(pinned.status, 0) << pinned.errorOutput;
    EXPECT_EQ(pinned.errorOutput, "ZYLVmoGenerateIdx: 0 helper threads\n");
}

// A walk that waits on the disk keeps many reads in flight: pinned to one processor it still
// starts helpers once its directories come from the disk, and the index is the cached walk's.
// Only the page cache dropped makes a tree cold, which takes root and slows every other program
// on the machine: the suite carries the label cold-cache, which the test workflow leaves out
// (ctest -L cold-cache runs it).
class ColdDiskWalk : public TreeWalkTest {};

TEST_F(ColdDiskWalk, AWalkWaitingOnTheDiskStartsHelpersBeyondTheProcessors) {
    const fs::path dropCaches = "/proc/sys/vm/drop_caches";
    if (geteuid() != 0 || access(dropCaches.c_str(), W_OK) != 0) {
        GTEST_SKIP() << "dropping the page cache takes root";
    }
    struct statfs where;
    ASSERT_EQ(statfs(m_temp.Path().c_str(), &where), 0);
    if (where.f_type == TMPFS_MAGIC || where.f_type == RAMFS_MAGIC) {
        GTEST_SKIP() << "the temporary directory is in memory, not on a disk";
    }
    fs::path root = m_temp.Path() / "cold";
    for (int d = 0; d < 200; ++d) Touch(root / ("d" + std::to_string(d)) / "f");
    ZYLTest::ScopedEnv show("ZYL_GENERATOR_SHOW_HELPERS", "1");
    GeneratorRun warm;
    GeneratorRun cold;
    std::string warmIndex;
    {
        const ZYLTest::PinnedToOneProcessor pin;
        ASSERT_TRUE(pin.pinned);
        warm = RunGenerator({Arg(Output()), Arg(root)});
        warmIndex = ZYLTest::ReadFile(IndexFile(Output()));
        sync();
        ZYLTest::WriteFile(dropCaches, "3\n");
        cold = RunGenerator({Arg(Output()), Arg(root)});
    }
    ASSERT_EQ(cold.status, 0) << cold.errorOutput;
    EXPECT_EQ(warm.errorOutput, "ZYLVmoGenerateIdx: 0 helper threads\n");
    EXPECT_NE(cold.errorOutput, "ZYLVmoGenerateIdx: 0 helper threads\n");
    EXPECT_NE(cold.errorOutput.find(" helper threads\n"), std::string::npos) << cold.errorOutput;
    EXPECT_EQ(ZYLTest::ReadFile(IndexFile(Output())), warmIndex);
}
#endif

TEST_F(TreeWalkTest, SameTreeGivesTheSameIndexOnEveryRun) {
    fs::path root = MakeMediumTree();
    std::string first = Generate(root);
    std::string second = Generate(root);
    EXPECT_EQ(first, second);
}

#if !defined(_WIN32)
TEST_F(TreeWalkTest, SymbolicLinksAndSpecialFilesAreNotFollowedNorListed) {
    fs::path outside = m_temp.Path() / "outside";
    Touch(outside / "must-not-appear");
    fs::path root = m_temp.Path() / "tree";
    Touch(root / "real");
    Touch(root / "sub" / "inner");
    fs::create_directory_symlink(outside, root / "link-to-outside");
    fs::create_directory_symlink(root, root / "sub" / "link-to-root");  // a loop
    fs::create_symlink(root / "real", root / "link-to-file");
    fs::create_symlink(m_temp.Path() / "nowhere", root / "dangling");
    ASSERT_EQ(mkfifo((root / "fifo").c_str(), 0644), 0);

    EXPECT_EQ(Generate(root), ZYLTest::kIndexHeaderLine + DirectoryLine(Arg(root)) +
                                  "file real\n"
                                  "file sub/inner\n"
                                  "end 1 2\n");
}

// The directory argument is a path like any other: a link there names the tree to walk.
TEST_F(TreeWalkTest, DirectoryArgumentThatIsALinkIsWalked) {
    fs::path real = m_temp.Path() / "real";
    Touch(real / "file");
    Touch(real / "sub" / "file");
    fs::path link = m_temp.Path() / "link";
    fs::create_directory_symlink(real, link);
    EXPECT_EQ(Generate(link), ZYLTest::kIndexHeaderLine + DirectoryLine(Arg(link)) +
                                  "file file\n"
                                  "file sub/file\n"
                                  "end 1 2\n");
}

// A subdirectory removed while the walk reads it (a cleaner of old files at work beside it) was
// empty when it went: the walk takes it as empty, as one removed before it was opened, and the
// index is written. The removal has to land between the open and the read, so many runs try.
TEST_F(TreeWalkTest, ASubdirectoryRemovedWhileItIsReadIsEmpty) {
    const fs::path root = m_temp.Path() / "cleaned";
    Touch(root / "kept");
    constexpr int kSubdirectories = 500;
    for (int i = 0; i < kSubdirectories; ++i) fs::create_directories(root / std::to_string(i));
    std::atomic<bool> done{false};
    std::thread cleaner([&] {
        while (!done) {
            for (int i = 0; i < kSubdirectories && !done; ++i) {
                const std::string directory = (root / std::to_string(i)).string();
                rmdir(directory.c_str());
                mkdir(directory.c_str(), 0755);
            }
        }
    });
    const std::string expected = ZYLTest::kIndexHeaderLine + DirectoryLine(Arg(root)) +
                                 "file kept\n"
                                 "end 1 1\n";
    int failed = 0;
    std::string firstFailure;
    for (int run = 0; run < 100; ++run) {
        GeneratorRun walk = RunGenerator({Arg(Output()), Arg(root)});
        if (walk.status != 0 || ZYLTest::ReadFile(IndexFile(Output())) != expected) {
            if (failed++ == 0) firstFailure = walk.errorOutput;
        }
    }
    done = true;
    cleaner.join();
    EXPECT_EQ(failed, 0) << firstFailure;
}
#endif

}  // namespace
}  // namespace ZYLGeneratorTest
