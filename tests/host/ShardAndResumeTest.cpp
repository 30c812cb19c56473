// The parts of a run over many machines that need no child process: the shard a command line or a
// scheduler's environment names, how the job list is dealt out, and what a resumed run reads of
// an earlier report.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "ZYLTestSupport.h"
#include "report/JsonText.h"
#include "report/ResumeReport.h"
#include "runner/JobContent.h"
#include "runner/Shard.h"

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
        // Past the most parts: the message says how many there may be.
        {"1/1000000", {}, "1/1000000"},
        {"1/1000001", {}, "error: 1/1000001: not a shard (I/N with N from 1 to 1000000"},
        {"auto/1000001", {}, "error: auto/1000001: not a shard (I/N with N from 1 to 1000000"},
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
        // A number past what the variables may hold is a number still: the message gives the range.
        {"auto/3",
         {{"JOB_COMPLETION_INDEX", "1000000000001"}},
         "error: JOB_COMPLETION_INDEX=1000000000001: not a whole number from 0 to 1000000000000"},
        {"auto", SlurmArray("99999999999999999999", "0", "3", "1", "4"),
         "error: SLURM_ARRAY_TASK_ID=99999999999999999999: not a whole number from 0 to "
         "1000000000000"},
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

// The outcomes read from a report that holds text; a report that cannot be read fails the test.
void ReadOutcomes(const std::string& text, ZYLBatch::EarlierOutcomes& outcomes) {
    const ZYLTest::TempDir dir;
    ZYLTest::WriteFile(dir.Path() / "r.jsonl", text);
    ZYLSystem::SystemError error;
    ASSERT_TRUE(
        ZYLBatch::ReadEarlierOutcomes(ZYLTest::Utf8(dir.Path() / "r.jsonl"), outcomes, error))
        << error.text;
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
    ZYLBatch::EarlierOutcomes outcomes;
    ASSERT_NO_FATAL_FAILURE(ReadOutcomes(text, outcomes));
    EXPECT_TRUE(outcomes.SucceededWith("a.job", "5:a2"));
    EXPECT_FALSE(outcomes.SucceededWith("a.job", "5:aa")) << "another content ran";
    EXPECT_FALSE(outcomes.SucceededWith("b.job", "5:bb"));
    EXPECT_FALSE(outcomes.SucceededWith("c.job", "5:cc"));
    EXPECT_FALSE(outcomes.SucceededWith(tricky, ""));
    EXPECT_FALSE(outcomes.SucceededWith(tricky, "1:2.job"));
    EXPECT_FALSE(outcomes.SucceededWith("d.job", "5:d"));
    EXPECT_FALSE(outcomes.SucceededWith("e.job", ""));

    ZYLSystem::SystemError error;
    EXPECT_FALSE(
        ZYLBatch::ReadEarlierOutcomes(ZYLTest::Utf8(dir.Path() / "none"), outcomes, error));
    EXPECT_FALSE(error.text.empty());
}

// What a resumed run checks its jobs and its part against: the index of each job's last line,
// decoded, and the part of each summary, once each.
TEST(EarlierOutcomes, TheIndexesAndThePartsOfTheRuns) {
    const std::string summary = "{\"summary\":true,\"succeeded\":1,\"halted\":null,\"shard\":";
    ZYLBatch::EarlierOutcomes outcomes;
    ASSERT_NO_FATAL_FAILURE(ReadOutcomes(
        "{\"job\":\"a.job\",\"outcome\":\"failed\",\"index\":\"o\\\\a\",\"content\":\"5:aa\"}\n" +
            summary + "\"2/8\",\"resumed\":null}\n" +
            "{\"job\":\"a.job\",\"outcome\":\"succeeded\",\"index\":\"\\u00e9\\ud83d\\ude00\\n\","
            "\"content\":\"5:a2\"}\n"
            "{\"job\":\"b.job\",\"outcome\":\"succeeded\",\"index\":null,\"content\":\"5:b\"}\n" +
            summary + "\"2/8\",\"resumed\":\"r\"}\n" + summary + "null,\"resumed\":null}\n" +
            summary + "\"1/8\"",
        outcomes));
    EXPECT_EQ(outcomes.Jobs().at("\"a.job\"").index, "\xC3\xA9\xF0\x9F\x98\x80\n");
    EXPECT_EQ(outcomes.Jobs().at("\"b.job\"").index, std::nullopt);
    // The last summary was cut short: it names no part.
    EXPECT_EQ(outcomes.Parts(),
              (std::vector<std::optional<std::string>>{std::string("2/8"), std::nullopt}));
}

// Whether the job (content 5:aa) succeeded by the last of its lines in the report text, in a run
// of the listed jobs (the job alone when none are given).
bool SucceededIn(const std::string& text, const std::string& job = "a.job",
                 const std::vector<std::string>& listed = {}) {
    ZYLBatch::EarlierOutcomes outcomes;
    ReadOutcomes(text, outcomes);
    outcomes.ListJobs(listed.empty() ? std::vector<std::string>{job} : listed);
    return outcomes.SucceededWith(job, "5:aa");
}

std::string JobLine(const std::string& jobLiteral, const std::string& outcome) {
    return "{\"job\":" + jobLiteral + ",\"outcome\":\"" + outcome +
           "\",\"cause\":null,\"content\":\"5:aa\"}";
}

// A report edited or copied on Windows reads as the one written: its lines may end in CR LF or a
// bare CR, start with a byte order mark, and the last may lack its line end; what is not one
// whole job object (a line cut short) is passed over, whatever bytes it holds.
TEST(EarlierOutcomes, LineEndsAndMarksOfAnEditedReport) {
    const std::string bom = "\xEF\xBB\xBF";
    const std::string ok = JobLine("\"a.job\"", "succeeded");
    const std::string failed = JobLine("\"a.job\"", "failed");
    struct Case {
        const char* name;
        std::string text;
        bool succeeded;
    };
    const Case cases[] = {
        {"LF", ok + "\n", true},
        {"CR LF", ok + "\r\n", true},
        {"CR LF, the later line counts", ok + "\r\n" + failed + "\r\n", false},
        {"CR LF, the later line counts too", failed + "\r\n" + ok + "\r\n", true},
        {"bare CR", failed + "\r" + ok + "\r", true},
        {"bare CR, the later line counts", ok + "\r" + failed, false},
        {"empty lines between", "\r\n\r\n" + failed + "\n\n\r\r" + ok + "\r\n\r\n", true},
        {"a byte order mark", bom + ok + "\r\n", true},
        {"a byte order mark where two reports were joined", failed + "\r\n" + bom + ok, true},
        {"only a byte order mark", bom, false},
        {"no line end after the last line", failed + "\n" + ok, true},
        {"the last line cut short", ok + "\n" + failed.substr(0, failed.size() - 1), true},
        {"cut after a brace in a string, a line begun after it",
         ok + "\r\n{\"job\":\"a.job\",\"outcome\":\"failed\",\"cause\":\"{x}\n", true},
        {"cut after an escaped quote", ok + "\n" + failed.substr(0, failed.size() - 2) + "\\\"}",
         true},
        {"the whole line and more after it", ok + "}\n", false},
        {"not UTF-8 in another field",
         failed + "\n" + ok.substr(0, ok.size() - 1) +
             ",\"stderr\":\"\xFF\xC0\x80\xED\xA0\x80\"}\n",
         true},
        {"a cut line of bytes that are not UTF-8", ok + "\n{\"job\":\"a.job\xFF\xFE", true},
        {"UTF-16 (not read)", std::string("{\0\"\0j\0o\0b\0\"\0", 12) + "\r\0\n\0", false},
        {"empty", "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(SucceededIn(c.text), c.succeeded) << c.name;
}

// A report resumes on the other system: a job is known by its name with "\" and "/" as one (the
// literal's "\/" too), and by nothing looser. A name spelt with both separators in one report
// counts as succeeded only where every line that could be its last says so.
TEST(EarlierOutcomes, AJobIsKnownWhateverItsSeparators) {
    struct Case {
        std::string reportJob;  // the JSON literal in the report
        std::string job;        // the job file of the resumed run
        bool succeeded;
    };
    const Case cases[] = {
        {R"("jobs\\j1.job")", "jobs/j1.job", true},
        {R"("jobs/j1.job")", "jobs\\j1.job", true},
        {R"("jobs\/j1.job")", "jobs/j1.job", true},
        {R"("a\\b/c\\j1.job")", "a/b\\c/j1.job", true},
        {R"("C:\\jobs\\j1.job")", "C:/jobs/j1.job", true},
        {R"("C:\\jobs\\j1.job")", "/jobs/j1.job", false},
        {R"("\\\\server\\share\\j1.job")", "//server/share/j1.job", true},
        {R"("Jobs\\j1.job")", "jobs/j1.job", false},
        {R"("jobs\\\\j1.job")", "jobs/j1.job", false},
        {R"("jobs\\j1.job")", "./jobs/j1.job", false},
        {R"("jobs\\j1.job")", "jobs/j1.jo", false},
        {R"("jobs\n1.job")", "jobs/n1.job", false},
        {R"("jobs\\n1.job")", "jobs/n1.job", true},
        // Bytes that are not UTF-8 are U+FFFD in the report, for "x\xFE.job" as for "x\xFF.job".
        {"\"x\uFFFD.job\"", "x\xFE.job", false},
        {"\"x\xEF\xBF\xBD.job\"", "x\xFF.job", false},
        {"\"x\xEF\xBF\xBD.job\"", "x\xEF\xBF\xBD.job", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SucceededIn(JobLine(c.reportJob, "succeeded") + "\n", c.job), c.succeeded)
            << c.reportJob << " for " << c.job;
    }
    // On POSIX "x\y.job" and "x/y.job" are two files: in a run of both, the success of one is
    // not the other's.
    const std::string slash = R"("x/y.job")";
    const std::string backslash = R"("x\\y.job")";
    const std::vector<std::string> both = {"x/y.job", "x\\y.job"};
    const std::string failedThenOk =
        JobLine(backslash, "failed") + "\n" + JobLine(slash, "succeeded") + "\n";
    EXPECT_TRUE(SucceededIn(failedThenOk, "x/y.job", both));
    EXPECT_FALSE(SucceededIn(failedThenOk, "x\\y.job", both));
    const std::string okThenFailed =
        JobLine(slash, "succeeded") + "\n" + JobLine(backslash, "failed") + "\n";
    EXPECT_FALSE(SucceededIn(okThenFailed, "x/y.job", both));
    EXPECT_FALSE(SucceededIn(okThenFailed, "x\\y.job", both));
    // A run of one of them: a report resumed by turns on both systems, its failure under one
    // spelling followed by its success under the other, has succeeded.
    EXPECT_TRUE(SucceededIn(failedThenOk, "x\\y.job"));
    EXPECT_TRUE(
        SucceededIn(JobLine(slash, "failed") + "\n" + JobLine(backslash, "succeeded"), "x/y.job"));
    EXPECT_FALSE(SucceededIn(okThenFailed, "x\\y.job"));
}

}  // namespace
