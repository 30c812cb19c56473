// What the listing cache takes for a directory unchanged: its identity and its time, and no time
// at all where the file system keeps no change time.
#include <gtest/gtest.h>

#include "DirectoryStamp.h"

namespace ZYLGeneratorTest {
namespace {

using ZYLGenerator::DirectoryStamp;

TEST(DirectoryStamp, OnlyTheSameDirectoryUnchangedHasTheSameStamp) {
    const DirectoryStamp recorded{7, 1, 42, 1000};
    struct Case {
        const char* name;
        DirectoryStamp now;
        bool same;
    };
    const Case cases[] = {
        {"unchanged", {7, 1, 42, 1000}, true},
        {"changed", {7, 1, 42, 1001}, false},
        {"another directory put in its place, same time", {7, 1, 43, 1000}, false},
        {"another directory, other high identity", {7, 2, 42, 1000}, false},
        {"a directory of another volume", {8, 1, 42, 1000}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ZYLGenerator::SameStamp(recorded, c.now), c.same);
        EXPECT_EQ(ZYLGenerator::SameStamp(c.now, recorded), c.same);
    }
}

TEST(DirectoryStamp, ItsTimeIsTheLaterOfWriteAndChangeAndNoneWithoutAChangeTime) {
    struct Case {
        std::int64_t lastWrite;
        std::int64_t lastChange;
        std::optional<std::int64_t> time;
    };
    const Case cases[] = {
        {5, 9, 9},
        {9, 5, 9},  // a last write set into the future
        {9, 0, std::nullopt},
        {0, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lastWrite) + ", " + std::to_string(c.lastChange));
        EXPECT_EQ(ZYLGenerator::StampTime(c.lastWrite, c.lastChange), c.time);
    }
}

}  // namespace
}  // namespace ZYLGeneratorTest
