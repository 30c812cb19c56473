// The rule by which a walk decides that it waits on the disk: each thread's looks at the blocks
// it read itself, and the looks of all threads counted in a row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DiskWaitRule.h"

namespace ZYLGeneratorTest {
namespace {

using ZYLGenerator::DiskLook;

// A thread's looks after each directory, given the blocks it has read by the end of each: "-" no
// look, "c" it read none since its last look, "d" it read some.
TEST(DiskWaitRule, AThreadLooksEveryFewDirectoriesAtWhatItReadSinceItsLastLook) {
    struct Case {
        const char* name;
        std::uint64_t start;
        std::vector<std::uint64_t> blocks;
        const char* looks;
    };
    const std::vector<std::uint64_t> still(16, 5);
    std::vector<std::uint64_t> growing;
    for (std::uint64_t i = 0; i < 16; ++i) growing.push_back(5 + i);
    std::vector<std::uint64_t> onceEarly = still;
    onceEarly[2] = onceEarly[3] = 6;
    for (std::size_t i = 4; i < 16; ++i) onceEarly[i] = 6;
    std::vector<std::uint64_t> afterTheFirstLook = still;
    for (std::size_t i = 9; i < 16; ++i) afterTheFirstLook[i] = 7;
    const Case cases[] = {
        {"nothing read", 5, still, "-------c-------c"},
        {"read before the thread started", 0, still, "-------d-------c"},
        {"reads all along", 5, growing, "-------d-------d"},
        {"a read before the first look only", 5, onceEarly, "-------d-------c"},
        {"a read after the first look", 5, afterTheFirstLook, "-------c-------d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZYLGenerator::ThreadDiskLooks thread;
        thread.Start(c.start);
        std::string looks;
        for (std::uint64_t blocks : c.blocks) {
            if (!thread.DueAfterDirectory()) {
                looks += '-';
                continue;
            }
            looks += thread.Look(blocks) == DiskLook::fromDisk ? 'd' : 'c';
        }
        EXPECT_EQ(looks, c.looks);
    }
}

// The looks of the threads' batches in the order the walk counts them ("-" a batch without a
// look): the walk waits on the disk from the fourth disk look in a row on, for good.
TEST(DiskWaitRule, TheWalkWaitsOnTheDiskAfterFourDiskLooksInARow) {
    struct Case {
        const char* looks;
        const char* waits;
    };
    const Case cases[] = {
        {"ddd", "---"},           {"dddd", "---w"},
        {"d-d-d-d", "------w"},  // batches without a look break no row
        {"dddcddd", "-------"},  // a cached look starts the row again
        {"dddcdddd", "-------w"}, {"ccccdddd", "-------w"},
        {"ddddc", "---ww"},  // counted no further: the walk knows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.looks);
        ZYLGenerator::DiskLooksInARow row;
        std::string waits;
        bool waiting = false;
        for (const char* look = c.looks; *look; ++look) {
            const DiskLook seen = *look == 'd'   ? DiskLook::fromDisk
                                  : *look == 'c' ? DiskLook::cached
                                                 : DiskLook::none;
            waiting = waiting || row.Count(seen);
            waits += waiting ? 'w' : '-';
        }
        EXPECT_EQ(waits, c.waits);
    }
}

}  // namespace
}  // namespace ZYLGeneratorTest
