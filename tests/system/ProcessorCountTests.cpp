// The processors a process may use: the cgroup v2 files read as text, on fixture text and a
// fixture tree of cgroups; the affinity mask of a real process (ZYLBatch's --jobs 0 under an
// affinity of one processor is in tests/host/BatchRunTest.cpp).
#include <gtest/gtest.h>

#include "ZYLPinnedToOneProcessor.h"
#include "ZYLProcessorCount.h"
#include "ZYLTestSupport.h"

#if defined(__linux__)
#include <sched.h>
#endif

namespace {

namespace fs = std::filesystem;
using ZYLSystem::CgroupProcessorLimit;
using ZYLSystem::CgroupV2Path;
using ZYLSystem::CpuMaxProcessors;

TEST(ProcessorCount, TheCgroupV2PathOfTheProcess) {
    struct Case {
        const char* text;
        std::optional<std::string> path;
    };
    const Case cases[] = {
        {"0::/user.slice/user-1000.slice/session-2.scope\n",
         "/user.slice/user-1000.slice/session-2.scope"},
        {"0::/\n", "/"},
        // Beside v1 hierarchies (a hybrid system): only the unified line counts.
        {"12:cpu,cpuacct:/docker/abc\n1:name=systemd:/x\n0::/docker/abc\n", "/docker/abc"},
        {"12:cpu,cpuacct:/docker/abc\n1:name=systemd:/x\n", std::nullopt},
        {"0::/../../outside\n", "/../../outside"},
        {"", std::nullopt},
        {"0::\n", std::nullopt},
        {"10::/a\n", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(CgroupV2Path(c.text), c.path) << c.text;
}

TEST(ProcessorCount, CpuMaxGivesTheQuotaOverThePeriodRoundedUp) {
    struct Case {
        const char* text;
        std::optional<std::size_t> processors;
    };
    const Case cases[] = {
        {"max 100000\n", std::nullopt},
        {"100000 100000\n", 1},
        {"150000 100000\n", 2},
        {"200000 100000", 2},
        {"400000 100000\n", 4},
        {"1000 100000\n", 1},  // a tenth of one: still one
        {"0 100000\n", 1},
        {"100000 0\n", std::nullopt},
        {"", std::nullopt},
        {"100000\n", std::nullopt},
        {"-1 100000\n", std::nullopt},
        {"abc 100000\n", std::nullopt},
        {"99999999999999999999 1\n", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(CpuMaxProcessors(c.text), c.processors) << c.text;
}

// The smallest quota from the process's cgroup up to the root: a parent's quota bounds its
// children's.
TEST(ProcessorCount, TheSmallestQuotaOfTheCgroupAndItsParents) {
    ZYLTest::TempDir dir;
    const fs::path root = dir.Path();
    fs::create_directories(root / "a" / "b" / "c");
    const auto write = [&root](const std::string& cgroup, const std::string& text) {
        ZYLTest::WriteFile(root / cgroup / "cpu.max", text);
    };
    const std::string rootText = ZYLTest::Utf8(root);
    EXPECT_EQ(CgroupProcessorLimit(rootText, "/a/b/c"), std::nullopt);  // no file anywhere
    write("a/b/c", "max 100000\n");
    EXPECT_EQ(CgroupProcessorLimit(rootText, "/a/b/c"), std::nullopt);
    write("a", "300000 100000\n");
    EXPECT_EQ(CgroupProcessorLimit(rootText, "/a/b/c"), 3u);
    write("a/b", "150000 100000\n");
    EXPECT_EQ(CgroupProcessorLimit(rootText, "/a/b/c"), 2u);
    EXPECT_EQ(CgroupProcessorLimit(rootText, "/a"), 3u);
    // A container's view: its root is a cgroup with a quota of its own.
    write("", "100000 100000\n");
    EXPECT_EQ(CgroupProcessorLimit(rootText, "/"), 1u);
    EXPECT_EQ(CgroupProcessorLimit(rootText, "/a/b/c"), 1u);
    EXPECT_EQ(CgroupProcessorLimit(rootText, "/../x"), std::nullopt);
    EXPECT_EQ(CgroupProcessorLimit(rootText, ""), std::nullopt);
}

TEST(ProcessorCount, TheAffinityMaskBoundsTheCount) {
    EXPECT_GE(ZYLSystem::UsableProcessors(), 1u);
#if defined(__linux__)
    ZYLTest::PinnedToOneProcessor pin;
    ASSERT_TRUE(pin.pinned);
    const std::size_t counted = ZYLSystem::UsableProcessors();
    pin.Release();
    EXPECT_EQ(counted, 1u);
    EXPECT_LE(ZYLSystem::UsableProcessors(), static_cast<std::size_t>(CPU_COUNT(&pin.before)));
#endif
}

}  // namespace
