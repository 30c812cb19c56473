// The parts of a run over many machines that need no child process: the shard a command line or a
// scheduler's environment names, how the job list is dealt out, and what a resumed run reads of
// an earlier report.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "JobContent.h"
#include "JsonText.h"
#include "ResumeReport.h"
#include "Shard.h"
#include "ZYLTestSupport.h"

namespace {

using ZYLBatch::Shard;
using Environment = std::map<std::string, std::string>;

// The shard that --shard text names in the environment, as "I/N", or "error: <cause>".
std::string Resolved(const std::string& text, const Environment& environment) {
    std::string cause;
    const auto request = ZYLBatch::ParseShard(text, cause);
    if (!request) return "error: " + cause;
    const auto lookup = [&](const char* name) -> const char* {
        const auto found = environment.find(name);
        return found == environment.end() ? nullptr : found->second.c_str();
    };
    const std::optional<Shard> shard = ZYLBatch::ResolveShard(*request, lookup, cause);
    return shard ? ZYLBatch::ShardText(*shard) : "error: " + cause;
}

Environment SlurmArray(const std::string& id, const std::string& min, const std::string& max,
                       const std::string& step, const std::string& count) {
    return {{"SLURM_ARRAY_TASK_ID", id},
            {"SLURM_ARRAY_TASK_MIN", min},
            {"SLURM_ARRAY_TASK_MAX", max},
            {"SLURM_ARRAY_TASK_STEP", step},
            {"SLURM_ARRAY_TASK_COUNT", count}};
}

TEST(Shard, FromTheCommandLineOrTheSchedulersEnvironment) {
    struct Case {
        const char* text;
        Environment environment;
        std::string shard;  // "I/N", or the start of the error
    };
    const Case cases[] = {
        {"1/1", {}, "1/1"},
        {"4/4", {}, "4/4"},
        {"0/4", {}, "error: 0/4: not a shard"},
        {"5/4", {}, "error: 5/4: not a shard"},
        {"1/0", {}, "error: 1/0: not a shard"},
        {"-1/4", {}, "error: -1/4: not a shard"},
        {"1/4/2", {}, "error: 1/4/2: not a shard"},
        {"2", {}, "error: 2: not a shard"},
        {"a/4", {}, "error: a/4: not a shard"},
        {"99999999999999999999/4", {}, "error: 99999999999999999999/4: not a shard"},
        {"", {}, "error: : not a shard"},
        // --array=0-3: ids from 0.
        {"auto", SlurmArray("0", "0", "3", "1", "4"), "1/4"},
        {"auto", SlurmArray("3", "0", "3", "1", "4"), "4/4"},
        // --array=5-13:4 is 5, 9, 13: the count is the number of tasks, not max + 1.
        {"auto", SlurmArray("9", "5", "13", "4", "3"), "2/3"},
        // Without _MAX and _STEP: a step of 1.
        {"auto",
         {{"SLURM_ARRAY_TASK_ID", "7"},
          {"SLURM_ARRAY_TASK_MIN", "6"},
          {"SLURM_ARRAY_TASK_COUNT", "2"}},
         "2/2"},
        {"auto", {}, "error: not a task of a Slurm job array"},
        {"auto", {{"JOB_COMPLETION_INDEX", "1"}}, "error: not a task of a Slurm job array"},
        // Variables that disagree: an id off the step, past the count, a max off the count, a
        // list (1,2,10) whose tasks no step gives.
        {"auto", SlurmArray("6", "5", "13", "4", "3"), "error: SLURM_ARRAY_TASK_ID=6"},
        {"auto", SlurmArray("4", "0", "3", "1", "4"), "error: SLURM_ARRAY_TASK_ID=4"},
        {"auto", SlurmArray("2", "1", "10", "1", "3"), "error: SLURM_ARRAY_TASK_ID=2"},
        {"auto", SlurmArray("1", "0", "3", "1", "x"), "error: SLURM_ARRAY_TASK_COUNT=x"},
        {"auto", SlurmArray("1", "0", "3", "0", "4"), "error: SLURM_ARRAY_TASK_ID=1"},
        // Kubernetes: the index from 0, the count on the command line.
        {"auto/3", {{"JOB_COMPLETION_INDEX", "0"}}, "1/3"},
        {"auto/3", {{"JOB_COMPLETION_INDEX", "2"}}, "3/3"},
        {"auto/3", {{"JOB_COMPLETION_INDEX", "3"}}, "error: JOB_COMPLETION_INDEX=3"},
        {"auto/3", {{"JOB_COMPLETION_INDEX", "-1"}}, "error: JOB_COMPLETION_INDEX=-1"},
        {"auto/3", {}, "error: neither JOB_COMPLETION_INDEX nor SLURM_ARRAY_TASK_ID"},
        {"auto/4", SlurmArray("1", "0", "3", "1", "4"), "2/4"},
        {"auto/3", SlurmArray("1", "0", "3", "1", "4"), "error: SLURM_ARRAY_TASK_COUNT=4"},
        {"auto/0", {}, "error: auto/0: not a shard"},
    };
    for (const Case& c : cases) {
        const std::string shard = Resolved(c.text, c.environment);
        EXPECT_EQ(shard.rfind(c.shard, 0), 0u) << c.text << " gave " << shard;
    }
}

// Every job in exactly one shard, the shards' sizes within one of each other.
TEST(Shard, EveryJobIsInExactlyOneShard) {
    for (long count = 1; count <= 7; ++count) {
        for (std::size_t jobs : {0u, 1u, 6u, 7u, 20u}) {
            std::vector<int> owners(jobs, 0);
            std::set<std::size_t> sizes;
            for (long index = 1; index <= count; ++index) {
                std::size_t size = 0;
                for (std::size_t job = 0; job < jobs; ++job) {
                    if (ZYLBatch::InShard(job, Shard{index, count})) ++owners[job], ++size;
                }
                sizes.insert(size);
            }
            for (int owner : owners) EXPECT_EQ(owner, 1) << count << " shards of " << jobs;
            EXPECT_LE(*sizes.rbegin() - *sizes.begin(), 1u) << count << " shards of " << jobs;
        }
    }
}

TEST(JobContent, TellsContentsApart) {
    EXPECT_EQ(ZYLBatch::JobContentKey(""), "0:cbf29ce484222325");
    EXPECT_EQ(ZYLBatch::JobContentKey("a"), "1:af63dc4c8601ec8c");
    EXPECT_NE(ZYLBatch::JobContentKey("OutputFilename = a\n"),
              ZYLBatch::JobContentKey("OutputFilename = b\n"));
}

// An appended report: the last line of a job counts; a name that holds what looks like a field
// is only a name; a line cut short is left out; summaries and foreign lines are passed over.
TEST(EarlierOutcomes, TheLastLineOfEachJobCounts) {
    const ZYLTest::TempDir dir;
    const std::string tricky = "x\",\"outcome\":\"succeeded\",\"content\":\"1:2.job";
    const std::string text =
        "{\"job\":\"a.job\",\"outcome\":\"failed\",\"cause\":null,\"content\":\"5:aa\"}\n"
        "{\"job\":\"b.job\",\"outcome\":\"succeeded\",\"cause\":null,\"content\":\"5:bb\"}\n"
        "{\"summary\":true,\"succeeded\":1}\n"
        "{\"job\":\"a.job\",\"outcome\":\"succeeded\",\"cause\":\"said \\\",\\\"x\\\"\","
        "\"content\":\"5:a2\"}\n"
        "{\"job\":" +
        ZYLBatch::JsonString(tricky) +
        ",\"outcome\":\"failed\",\"content\":null}\n"
        "not json\n"
        "{\"job\":\"c.job\",\"outcome\":\"timed out\",\"content\":\"5:cc\"}\n"
        "{\"job\":\"b.job\",\"outcome\":\"not started\",\"content\":\"5:bb\"}\n"
        "{\"job\":\"d.job\",\"outcome\":\"succeeded\",\"content\":\"5:d";
    ZYLTest::WriteFile(dir.Path() / "r.jsonl", text);
    std::map<std::string, ZYLBatch::EarlierOutcome> outcomes;
    ZYLSystem::SystemError error;
    ASSERT_TRUE(
        ZYLBatch::ReadEarlierOutcomes(ZYLTest::Utf8(dir.Path() / "r.jsonl"), outcomes, error))
        << error.text;
    EXPECT_EQ(outcomes.size(), 4u);
    EXPECT_TRUE(outcomes["\"a.job\""].succeeded);
    EXPECT_EQ(outcomes["\"a.job\""].content, "5:a2");
    EXPECT_FALSE(outcomes["\"b.job\""].succeeded);
    EXPECT_FALSE(outcomes["\"c.job\""].succeeded);
    EXPECT_FALSE(outcomes[ZYLBatch::JsonString(tricky)].succeeded);
    EXPECT_EQ(outcomes[ZYLBatch::JsonString(tricky)].content, "");
    EXPECT_EQ(outcomes.count("\"d.job\""), 0u);

    EXPECT_FALSE(
        ZYLBatch::ReadEarlierOutcomes(ZYLTest::Utf8(dir.Path() / "none"), outcomes, error));
    EXPECT_FALSE(error.text.empty());
}

}  // namespace
