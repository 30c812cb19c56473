// The pieces of a batch run that need no child process: the JSON escaping of the report, the job
// list of a directory, the index file a job will write and when two jobs share one.
#include <gtest/gtest.h>

#include "BatchReport.h"
#include "IndexPath.h"
#include "JobList.h"
#include "JsonText.h"
#include "LoggedCommand.h"
#include "ZYLExpectedLog.h"
#include "ZYLTestSupport.h"

namespace {

namespace fs = std::filesystem;
using ZYLTest::ScopedEnv;
using ZYLTest::TempDir;
using ZYLTest::Utf8;
using ZYLTest::ExpectedLog::CommandLines;
using ZYLTest::ExpectedLog::CreatedLines;
using ZYLTest::ExpectedLog::OutputSection;

TEST(JsonString, EscapesWhatJsonRequiresAndKeepsUtf8) {
    struct Case {
        std::string text;
        std::string json;
    };
    const Case cases[] = {
        {"", "\"\""},
        {"plain /path", "\"plain /path\""},
        {"C:\\Data\\idx", "\"C:\\\\Data\\\\idx\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"a\nb\rc\td\be\ff", "\"a\\nb\\rc\\td\\be\\ff\""},
        {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\\u007f\""},
        {std::string("nul\0end", 7), "\"nul\\u0000end\""},
        // Non-ASCII stays as UTF-8, a slash is not escaped.
        {"j\xC3\xB6"
         "b \xE2\x82\xAC \xF0\x9F\x98\x80/",
         "\"j\xC3\xB6"
         "b \xE2\x82\xAC \xF0\x9F\x98\x80/\""},
        // Bytes that are not UTF-8 (a POSIX file name may hold any) become U+FFFD each.
        {"a\xFF"
         "b",
         "\"a\xEF\xBF\xBD"
         "b\""},
        {"\xC3", "\"\xEF\xBF\xBD\""},
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},                  // overlong "/"
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // a surrogate
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZYLBatch::JsonString(c.text), c.json) << testing::PrintToString(c.text);
    }
}

TEST(BatchReport, LinesOfAJobAndOfTheSummary) {
    ZYLBatch::JobRecord record;
    record.jobFile = "/jobs/a \"1\".job";
    record.outcome = ZYLBatch::JobRecord::Outcome::Failed;
    record.exitStatus = 1;
    record.answer = -1;
    record.states = {1, 100};
    record.index = "/out\\a.ZYLNxoIdx";
    record.command = "/r\\ZYLVmoGenerateIdx \"/out\\a\" /in";
    record.start = std::chrono::system_clock::time_point(std::chrono::milliseconds(1798039306123));
    record.duration = std::chrono::milliseconds(42);
    EXPECT_EQ(ZYLBatch::JobRecordLine(record),
              "{\"job\":\"/jobs/a \\\"1\\\".job\",\"outcome\":\"failed\",\"status\":1,"
              "\"signal\":null,\"answer\":-1,\"states\":[1,100],\"index\":\"/out\\\\a.ZYLNxoIdx\","
              "\"command\":\"/r\\\\ZYLVmoGenerateIdx \\\"/out\\\\a\\\" /in\",\"log\":null,"
              "\"start\":\"2026-12-23T15:21:46.123Z\",\"duration_ms\":42}");

    ZYLBatch::JobRecord notStarted;
    notStarted.jobFile = "b.job";
    EXPECT_EQ(ZYLBatch::JobRecordLine(notStarted),
              "{\"job\":\"b.job\",\"outcome\":\"not started\",\"status\":null,\"signal\":null,"
              "\"answer\":null,\"states\":[],\"index\":null,\"command\":null,\"log\":null,"
              "\"start\":null,\"duration_ms\":null}");

    ZYLBatch::BatchSummary summary;
    summary.succeeded = 2;
    summary.failed = 1;
    summary.notStarted = 3;
    summary.stopSignal = 15;
    summary.duration = std::chrono::milliseconds(1500);
    EXPECT_EQ(ZYLBatch::SummaryLine(summary),
              "{\"summary\":true,\"succeeded\":2,\"failed\":1,\"not_started\":3,"
              "\"stopped_by\":15,\"duration_ms\":1500}");
}

TEST(LoggedCommand, TheLineAfterItsHeading) {
    EXPECT_EQ(ZYLBatch::LoggedCommand(OutputSection("/o", "i") +
                                      CommandLines("/r\\g", "\"/o\\i\"", "/a  /b") +
                                      CreatedLines("/o\\i")),
              "/r\\g \"/o\\i\" /a  /b");
    EXPECT_FALSE(ZYLBatch::LoggedCommand("ERROR : Impossible to get input parameters\n"));
}

TEST(JobList, DirectoriesGiveTheirJobFilesByNameAndFilesStayAsNamed) {
    TempDir dir;
    const fs::path jobs = dir.Path() / "jobs";
    fs::create_directories(jobs / "skipped.job");  // a directory, not a job file
    for (const char* name : {"b.job", "a.job", "Z.job", "notes.txt", "c.job.bak"}) {
        ZYLTest::WriteFile(jobs / name, "");
    }
    const auto list = ZYLBatch::ExpandJobList({"first.job", Utf8(jobs), "missing.job"});
    EXPECT_EQ(list.error, "");
    const std::vector<std::string> expected{"first.job", Utf8(jobs / "Z.job"), Utf8(jobs / "a.job"),
                                            Utf8(jobs / "b.job"), "missing.job"};
    EXPECT_EQ(list.files, expected);

    fs::create_directories(dir.Path() / "empty");
    const auto empty = ZYLBatch::ExpandJobList({Utf8(jobs), Utf8(dir.Path() / "empty")});
    EXPECT_TRUE(empty.files.empty());
    EXPECT_EQ(empty.error, Utf8(dir.Path() / "empty") + ": the directory holds no *.job file");
}

class IndexPathTest : public testing::Test {
  protected:
    static ZYLHost::BatchSetup Job(const std::optional<std::string>& directory,
                                   const std::optional<std::string>& name) {
        ZYLHost::BatchSetup setup;
        if (directory) (*setup.output)["OutputDirectory"] = *directory;
        if (name) (*setup.output)["OutputFilename"] = *name;
        return setup;
    }
    ScopedEnv m_knowledge{"ZYLKnowledgePath", std::nullopt};
    ScopedEnv m_scratch{"TRV_QST_OUT", std::nullopt};
    ScopedEnv m_scratchDir{"TRV_QST_TMP", std::nullopt};
};

TEST_F(IndexPathTest, TheJobsOwnRulesForTheOutputDirectory) {
    EXPECT_EQ(ZYLBatch::JobIndexPath(Job("/out", "idx")), "/out\\idx.ZYLNxoIdx");
    EXPECT_EQ(ZYLBatch::JobIndexPath(Job("/out\\/\\", "idx")), "/out\\idx.ZYLNxoIdx");
    // "default\" is not the request for the default directory: it is trimmed to default.
    EXPECT_EQ(ZYLBatch::JobIndexPath(Job("default\\", "idx")), "default\\idx.ZYLNxoIdx");
    EXPECT_EQ(ZYLBatch::JobIndexPath(Job("/out", "idx/")), "/out\\idx/.ZYLNxoIdx");
    // No index: the job stops before it names one.
    EXPECT_FALSE(ZYLBatch::JobIndexPath(Job("/out", "")));
    EXPECT_FALSE(ZYLBatch::JobIndexPath(Job("/out", std::nullopt)));
    EXPECT_FALSE(ZYLBatch::JobIndexPath(Job(std::nullopt, "idx")));
    ZYLHost::BatchSetup noInput = Job("/out", "idx");
    noInput.input.reset();
    EXPECT_FALSE(ZYLBatch::JobIndexPath(noInput));
    // "default" asks the knowledge services: the first knowledge path, or a failure.
    EXPECT_FALSE(ZYLBatch::JobIndexPath(Job("default", "idx")));
    ZYLTest::SetEnv("ZYLKnowledgePath", ";/kn\\;/other");
    EXPECT_EQ(ZYLBatch::JobIndexPath(Job("default", "idx")), "/kn\\idx.ZYLNxoIdx");
    // Scratch mode puts every index into the scratch directory.
    ZYLTest::SetEnv("TRV_QST_OUT", "");
    ZYLTest::SetEnv("TRV_QST_TMP", "/tmp/s\\");
    EXPECT_EQ(ZYLBatch::JobIndexPath(Job("/out", "idx")), "/tmp/s\\idx.ZYLNxoIdx");
}

TEST_F(IndexPathTest, SharedIndexFilesAreFoundAsTheSystemComparesPaths) {
    TempDir dir;
    const std::string out = Utf8(dir.Path() / "out");
    fs::create_directories(out);
    using Paths = std::vector<std::optional<std::string>>;
    struct Case {
        Paths paths;
        std::optional<std::pair<std::size_t, std::size_t>> shared;
    };
    const Case cases[] = {
        {{out + "\\a.ZYLNxoIdx", out + "\\b.ZYLNxoIdx"}, std::nullopt},
        {{out + "\\a.ZYLNxoIdx", std::nullopt, out + "/a.ZYLNxoIdx"}, std::make_pair(0, 2)},
        {{out + "/./x/../a.ZYLNxoIdx", out + "\\a.ZYLNxoIdx"}, std::make_pair(0, 1)},
        {{std::nullopt, std::nullopt}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZYLBatch::FindSharedIndex(c.paths), c.shared) << testing::PrintToString(c.paths);
    }
    // Letter case counts where the system lets it count.
#if defined(_WIN32)
    const bool caseCounts = false;
#else
    const bool caseCounts = true;
#endif
    EXPECT_EQ(
        ZYLBatch::FindSharedIndex({out + "\\Idx.ZYLNxoIdx", out + "\\idx.zylnxoidx"}).has_value(),
        !caseCounts);
    // A relative directory is the working directory's.
    const fs::path previous = fs::current_path();
    fs::current_path(dir.Path());
    EXPECT_EQ(ZYLBatch::FindSharedIndex({std::string("out\\a.ZYLNxoIdx"), out + "\\a.ZYLNxoIdx"}),
              std::make_pair(std::size_t{0}, std::size_t{1}));
    fs::current_path(previous);
}

}  // namespace
