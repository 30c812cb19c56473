// The pieces of a batch run that need no child process: the JSON escaping of the report, how a
// job's end is judged, the job list of a directory, the run's private files.
#include <gtest/gtest.h>

#include "FileOpening.h"
#include "ShownText.h"
#include "ZYLExpectedLog.h"
#include "ZYLTestSupport.h"
#include "job/LoggedCommand.h"
#include "report/BatchReport.h"
#include "report/JsonText.h"
#include "runner/JobList.h"
#include "runner/JobOutcome.h"
#include "runner/PrivateFiles.h"
#include "runner/ScratchDirectory.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "ZYLSmallFileSystem.h"
#endif

namespace {

namespace fs = std::filesystem;
using ZYLTest::ScopedEnv;
using ZYLTest::TempDir;
using ZYLTest::Utf8;
using ZYLTest::ExpectedLog::CommandLines;
using ZYLTest::ExpectedLog::CreatedLines;
using ZYLTest::ExpectedLog::OutputSection;

// Escaping works byte by byte, as \xHH with capital digits, while well-formed printable UTF-8
// passes through, so that a path stays readable. A backslash already in the text is not doubled.
TEST(ShownText, EscapesControlCharactersAndKeepsTheRest) {
    struct Case {
        std::string text;
        std::string shown;
    };
    // The row of raw controls passes its length, as its first byte is a NUL and a plain literal
    // would give an empty string. A literal is split where a hex digit follows a hex escape: \x9B2
    // would be read as one escape. C2 A0, just past the C1 range of C2 80 to C2 9F, stays as it
    // is.
    const Case cases[] = {
        {"", ""},
        {"C:\\jobs\\a b.job \xC3\xB6 \xE2\x82\xAC \xF0\x9F\x98\x80",
         "C:\\jobs\\a b.job \xC3\xB6 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"a\x1B[31mb\nc\r\t", "a\\x1B[31mb\\x0Ac\\x0D\\x09"},
        {std::string("\x00\x01\x1F\x7F", 4), "\\x00\\x01\\x1F\\x7F"},
        // C1 controls (a CSI among them) and the Unicode line breaks, each byte of them.
        {"\xC2\x9B"
         "2J \xC2\x85 \xC2\xA0 \xE2\x80\xA8\xE2\x80\xA9",
         "\\xC2\\x9B"
         "2J \\xC2\\x85 \xC2\xA0 \\xE2\\x80\\xA8\\xE2\\x80\\xA9"},
        // Bytes outside well-formed UTF-8, one by one.
        {"a\xFF\xC0\xAF\xED\xA0\x80\xE2\x82", "a\\xFF\\xC0\\xAF\\xED\\xA0\\x80\\xE2\\x82"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZYLBatch::ShownText(c.text), c.shown) << c.text;
    }
}

TEST(JsonString, EscapesWhatJsonRequiresAndKeepsUtf8) {
    struct Case {
        std::string text;
        std::string json;
    };
    // The replacement is per byte, not per broken sequence: ED A0 80 gives three U+FFFD. The
    // original bytes cannot be got back from the result, so two file names that differ only in
    // such a byte read the same.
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
        // PrintToString escapes the text for the failure message, as some rows hold a NUL or
        // broken UTF-8.
        EXPECT_EQ(ZYLBatch::JsonString(c.text), c.json) << testing::PrintToString(c.text);
    }
}

// Whole lines are compared, so the order of the keys is fixed along with the values, and a new
// field has to be added to each expected line. The quotes, backslashes and line end in the sample
// texts show that job, index, command and stderr go through the JSON escaping.
TEST(BatchReport, LinesOfAJobAndOfTheSummary) {
    ZYLBatch::JobRecord record;
    record.jobFile = "/jobs/a \"1\".job";
    record.outcome = ZYLBatch::JobRecord::Outcome::Failed;
    record.cause = "the job answered -1 (its log says why)";
    record.exitStatus = 1;
    record.answer = -1;
    record.states = {1, 100};
    record.index = "/out\\a.ZYLNxoIdx";
    record.command = "/r\\ZYLVmoGenerateIdx \"/out\\a\" /in";
    record.errorOutput = "ZYLVmoGenerateIdx: cannot read directory \"/in\": Permission denied\n";
    // 1798039306 whole seconds and 123 milliseconds since the epoch: the line shows them in UTC as
    // 2026-12-23T15:21:46.123Z, with the milliseconds kept.
    record.start = std::chrono::system_clock::time_point(std::chrono::milliseconds(1798039306123));
    record.duration = std::chrono::milliseconds(42);
    record.attempts = 2;
    record.content = "12:00ff";
    record.shard = "2/4";
    EXPECT_EQ(ZYLBatch::JobRecordLine(record),
              "{\"job\":\"/jobs/a \\\"1\\\".job\",\"outcome\":\"failed\","
              "\"cause\":\"the job answered -1 (its log says why)\",\"status\":1,"
              "\"signal\":null,\"answer\":-1,\"states\":[1,100],\"index\":\"/out\\\\a.ZYLNxoIdx\","
              "\"command\":\"/r\\\\ZYLVmoGenerateIdx \\\"/out\\\\a\\\" /in\",\"log\":null,"
              "\"stderr\":\"ZYLVmoGenerateIdx: cannot read directory \\\"/in\\\": Permission "
              "denied\\n\",\"start\":\"2026-12-23T15:21:46.123Z\",\"duration_ms\":42,"
              "\"attempts\":2,\"content\":\"12:00ff\",\"shard\":\"2/4\"}");

    // Only the job's name is set, which fixes the defaults of a record: the outcome is "not
    // started", states is an empty array and attempts is the number 0, while the other fields are
    // null and not left out. A reader of the report finds the same keys on every kind of job line.
    ZYLBatch::JobRecord notStarted;
    notStarted.jobFile = "b.job";
    EXPECT_EQ(ZYLBatch::JobRecordLine(notStarted),
              "{\"job\":\"b.job\",\"outcome\":\"not started\",\"cause\":null,\"status\":null,"
              "\"signal\":null,"
              "\"answer\":null,\"states\":[],\"index\":null,\"command\":null,\"log\":null,"
              "\"stderr\":null,\"start\":null,\"duration_ms\":null,\"attempts\":0,\"content\":null,"
              "\"shard\":null}");

    // A job that could not run: its cause and index, and nothing of a start.
    ZYLBatch::JobRecord invalid;
    invalid.jobFile = "c.job";
    invalid.outcome = ZYLBatch::JobRecord::Outcome::Invalid;
    invalid.cause = "line 4: a line without \"=\"";
    invalid.index = "/out\\c.ZYLNxoIdx";
    EXPECT_EQ(
        ZYLBatch::JobRecordLine(invalid),
        "{\"job\":\"c.job\",\"outcome\":\"invalid\",\"cause\":\"line 4: a line without "
        "\\\"=\\\"\",\"status\":null,\"signal\":null,\"answer\":null,\"states\":[],"
        "\"index\":\"/out\\\\c.ZYLNxoIdx\",\"command\":null,\"log\":null,\"stderr\":null,"
        "\"start\":null,\"duration_ms\":null,\"attempts\":0,\"content\":null,\"shard\":null}");

    // Counts that were not set print as 0, but halted, shard and resumed print as null.
    ZYLBatch::BatchSummary summary;
    summary.succeeded = 2;
    summary.failed = 1;
    summary.notStarted = 3;
    summary.stopSignal = 15;
    summary.duration = std::chrono::milliseconds(1500);
    EXPECT_EQ(ZYLBatch::SummaryLine(summary),
              "{\"summary\":true,\"succeeded\":2,\"failed\":1,\"not_started\":3,"
              "\"timed_out\":0,\"invalid\":0,\"stopped_by\":15,\"halted\":null,\"shard\":null,"
              "\"resumed\":null,\"already_succeeded\":0,\"duration_ms\":1500}");
    // The same summary goes on, so succeeded, failed, not_started and the duration keep their
    // values from above. A stopSignal of 0 means that no signal stopped the run, and prints as
    // null, not as 0.
    summary.timedOut = 4;
    summary.stopSignal = 0;
    summary.halted = "after 5 failed jobs";
    summary.shard = "2/4";
    summary.resumed = "r.jsonl";
    summary.alreadySucceeded = 7;
    summary.invalid = 5;
    EXPECT_EQ(
        ZYLBatch::SummaryLine(summary),
        "{\"summary\":true,\"succeeded\":2,\"failed\":1,\"not_started\":3,"
        "\"timed_out\":4,\"invalid\":5,\"stopped_by\":null,\"halted\":\"after 5 failed jobs\","
        "\"shard\":\"2/4\",\"resumed\":\"r.jsonl\",\"already_succeeded\":7,"
        "\"duration_ms\":1500}");
}

#if !defined(_WIN32)
// A line that a full disk cut: once room comes back, the next line starts a line of its own, so
// that the report stays JSON Lines and the next line's job counts on a resume.
TEST(BatchReport, ALineAFullDiskCutIsEndedBeforeTheNextOnce) {
    const TempDir dir;
    const fs::path small = dir.Path() / "small";
    fs::create_directories(small);
    const std::string first = "{\"job\":\"a\"}";
    // With blocks of 4096 bytes, the 8192 letters alone need two, so a single free block can take
    // only the start of this line.
    const std::string cut = "{\"job\":\"b\",\"stderr\":\"" + std::string(8192, 'x') + "\"}";
    const std::string last = "{\"job\":\"c\"}";
    // The lambda makes no assertions of its own: its string comes back as outcome.report and is
    // judged below. A report that could not be opened gives "not opened", which fails the first
    // check there.
    const ZYLTest::ContainedOutcome outcome = ZYLTest::RunOnSmallFileSystem(small, 64 * 1024, [&] {
        // One block left free: the first line fits, the second is cut.
        struct statvfs space {};
        statvfs(small.c_str(), &space);
        const fs::path filler = small / "filler";
        const int fd = open(filler.c_str(), O_WRONLY | O_CREAT, 0600);
        const std::string block(space.f_bsize, 'f');
        // Writing i + 1 on the left keeps the unsigned comparison right when no block is free,
        // where f_bavail - 1 would wrap to a huge count. With 16 free blocks, i runs from 0 to 14:
        // 15 blocks are written and one stays free.
        for (unsigned long i = 0; i + 1 < space.f_bavail; ++i) {
            if (write(fd, block.data(), block.size()) <= 0) break;
        }
        close(fd);
        ZYLBatch::BatchReport report;
        ZYLBatch::SystemError error;
        if (!report.Open(Utf8(small / "r.jsonl"), error)) return std::string("not opened");
        report.Write(first);
        report.Write(cut);
        // The room has to come back between the two writes, with the report still open: the cut
        // happens on the full disk, and the same BatchReport must remember it when it writes the
        // next line.
        fs::remove(filler);
        report.Write(last);
        report.Close(error);
        return ZYLTest::ReadFile(small / "r.jsonl");
    });
    if (!outcome.mounted) GTEST_SKIP() << "this machine does not let the test mount a tmpfs";
    const std::string& text = outcome.report;
    // rfind with position 0 matches only at the start of the text. The 64 characters of the second
    // line show that it was begun on a line of its own; where it was cut depends on the block
    // size, so that is not fixed here.
    ASSERT_EQ(text.rfind(first + "\n" + cut.substr(0, 64), 0), 0u) << text.substr(0, 200);
    // Three whole lines with their line ends would be exactly the three sizes plus 3, so anything
    // shorter proves that bytes were lost. Without this check the test could pass with nothing
    // cut.
    ASSERT_LT(text.size(), first.size() + cut.size() + last.size() + 3) << "nothing was cut";
    // The tail takes two characters more than the line, its own line end and the one before it.
    // The leading line end is the point: it separates the last line from the cut one. The prefix
    // checked above is already longer than this tail, so the subtraction cannot wrap.
    EXPECT_EQ(text.substr(text.size() - last.size() - 2), "\n" + last + "\n");
}
#endif

// A zero exit status is not enough: the last state reported must be 100 as well. The answer is
// filled in only for a success, as 0, and for status 1 after a finished job, as -1; in the other
// cases it stays empty, so that no answer is made up for a job that gave none.
TEST(JudgeJobEnd, SucceededOnlyWhenTheHostExitedWithZeroAfterTheJobWasOver) {
    using Outcome = ZYLBatch::JobRecord::Outcome;
    const std::string early = "ended before the job finished";
    struct Case {
        std::optional<int> status;
        int signal;
        std::vector<int> states;
        Outcome outcome;
        std::optional<int> answer;
        std::optional<std::string> cause;
    };
    // The rows also fix which cause wins. With states {1} and status 0 the job "ended before the
    // job finished", but signal 15 or an unusual exit status with the same states is named
    // instead, as it says more. {100, 1} fails because the last state counts, not whether 100 was
    // ever seen. With neither a status nor a signal, even {1, 100} is a failure.
    const Case cases[] = {
        {0, 0, {1, 100}, Outcome::Succeeded, 0, std::nullopt},
        {0, 0, {1, 100, 1, 100}, Outcome::Succeeded, 0, std::nullopt},
        {0, 0, {1}, Outcome::Failed, std::nullopt, early},
        {0, 0, {}, Outcome::Failed, std::nullopt, early},
        {0, 0, {100, 1}, Outcome::Failed, std::nullopt, early},
        {1, 0, {1, 100}, Outcome::Failed, -1, "the job answered -1 (its log says why)"},
        {2,
         0,
         {1, 100},
         Outcome::Failed,
         std::nullopt,
         "a host error (on the job's standard error)"},
        {std::nullopt, 15, {1}, Outcome::Failed, std::nullopt, "ended by signal 15"},
        {std::nullopt, 0, {1, 100}, Outcome::Failed, std::nullopt, early},
        {-1073741510, 0, {1}, Outcome::Failed, std::nullopt, "ended with exit status -1073741510"},
    };
    for (const Case& c : cases) {
        // The -9 only labels a missing status in the trace; no row uses it as a real one.
        SCOPED_TRACE(testing::PrintToString(c.states) + " " +
                     std::to_string(c.status.value_or(-9)));
        ZYLBatch::JobRecord record;
        record.exitStatus = c.status;
        record.signal = c.signal;
        record.states = c.states;
        record.answer = 7;  // nothing of an earlier judgement stays
        // With an empty log, the row that answers -1 gets the general text that points to the log;
        // the next test covers logs that hold a reason.
        ZYLBatch::JudgeJobEnd(record, "");
        EXPECT_EQ(record.outcome, c.outcome);
        EXPECT_EQ(record.answer, c.answer);
        EXPECT_EQ(record.cause, c.cause);
    }
}

// A job that answered -1 names its own reason: the text of its log's last "ERROR : " line.
TEST(JudgeJobEnd, AJobThatAnsweredMinusOneGivesItsLastErrorLineAsTheCause) {
    const std::string answered = "the job answered -1";
    struct Case {
        std::string log;
        std::string cause;
    };
    // The cause is what follows "ERROR : " up to the line end, without the CR of a CR LF. The
    // marker has to match in case and stand at the start of a line, so "WARNING : no ERROR : here"
    // falls back to the general text. Quotes, tabs and bytes that are not UTF-8 are kept as they
    // are at this stage.
    const Case cases[] = {
        {"Start\nERROR : The output directory does not exist\n",
         answered + ": The output directory does not exist"},
        // The last one, also without its line end, and with a CR LF.
        {"ERROR : first\nmore\nERROR : The command has failed",
         answered + ": The command has failed"},
        {"ERROR : first\r\nERROR : second\r\n", answered + ": second"},
        // Only at a line's start, and as the job writes it.
        {"WARNING : no ERROR : here\n", answered + " (its log says why)"},
        {"error : lower case\n", answered + " (its log says why)"},
        {"", answered + " (its log says why)"},
        {"ERROR : \"quoted\"\ttab \xff\n", answered + ": \"quoted\"\ttab \xff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        ZYLBatch::JobRecord record;
        // Status 1 together with a last state of 100 is what leads to the answer -1, as the table
        // of the test above shows; the log's reason is wanted for that answer.
        record.exitStatus = 1;
        record.states = {1, 100};
        ZYLBatch::JudgeJobEnd(record, c.log);
        EXPECT_EQ(record.cause, c.cause);
    }
    // The report holds that text as it holds every text.
    ZYLBatch::JobRecord record;
    // Judging keeps the raw byte FF in the cause, and only building the line turns it into U+FFFD
    // and escapes the quotes and the tab. Escaping in JudgeJobEnd too would escape the text twice.
    record.outcome = ZYLBatch::JobRecord::Outcome::Failed;
    record.cause = answered + ": \"quoted\"\ttab \xff";
    EXPECT_NE(ZYLBatch::JobRecordLine(record).find(
                  "\"cause\":\"the job answered -1: \\\"quoted\\\"\\ttab \xEF\xBF\xBD\","),
              std::string::npos)
        << ZYLBatch::JobRecordLine(record);
}

// The log is put together from the sections a job writes, so that the command has to be found
// between other lines. The two spaces between /a and /b must survive: the line is taken whole, not
// split and joined again. A log without the heading gives no command.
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
    fs::create_directories(jobs / "SKIPPED.JOB");  // nor in other letters
    // Besides the letters of the extension, the names test its place: c.job.bak and e.jobs only
    // contain ".job", and a file called just ".job" has no name before it. None of these three is
    // taken, nor named in a warning.
    for (const char* name : {"b.job", "a.job", "Z.job", "C.JOB", "d.Job", "notes.txt", "c.job.bak",
                             "e.jobs", ".job"}) {
        ZYLTest::WriteFile(jobs / name, "");
    }
    std::vector<std::string> list;
    std::vector<std::string> warnings;
    ZYLSystem::SystemError error;
    // A directory is expanded where it stands in the arguments, so its files come between
    // first.job and missing.job. Neither of those two exists, and the call still succeeds: a file
    // named outright is passed on without a look at the disk, and sorting applies only inside a
    // directory.
    EXPECT_TRUE(
        ZYLBatch::ExpandJobList({"first.job", Utf8(jobs), "missing.job"}, list, warnings, error));
    EXPECT_EQ(error.text, "");
    // Bytewise order: capitals before small letters, whatever the system.
#if defined(_WIN32)
    const std::vector<std::string> expected{
        "first.job",          Utf8(jobs / "C.JOB"), Utf8(jobs / "Z.job"), Utf8(jobs / "a.job"),
        Utf8(jobs / "b.job"), Utf8(jobs / "d.Job"), "missing.job"};
    EXPECT_TRUE(warnings.empty()) << warnings.front();
#else
    const std::vector<std::string> expected{"first.job", Utf8(jobs / "Z.job"), Utf8(jobs / "a.job"),
                                            Utf8(jobs / "b.job"), "missing.job"};
    // One warning covers the whole directory, with the names in bytewise order. SKIPPED.JOB is not
    // among them, as it is a directory.
    const std::vector<std::string> named{
        Utf8(jobs) +
        ": warning: not taken, as only the extension \".job\" in small letters "
        "names a job file here: C.JOB, d.Job"};
    EXPECT_EQ(warnings, named);
#endif
    EXPECT_EQ(list, expected);

    fs::create_directories(dir.Path() / "empty");
    // One directory without job files fails the whole call. The list still holds the entries of
    // the call above and the first directory does have jobs, yet it must come back empty, so that
    // a caller cannot run half of what was asked for.
    EXPECT_FALSE(
        ZYLBatch::ExpandJobList({Utf8(jobs), Utf8(dir.Path() / "empty")}, list, warnings, error));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(error.text, Utf8(dir.Path() / "empty") + ": the directory holds no *.job file");
}

// A directory whose only job files have the extension in capitals: taken on Windows; on POSIX
// named in the warning, beside the error that the directory holds none.
TEST(JobList, AnExtensionInCapitalsIsTakenOrNamed) {
    TempDir dir;
    ZYLTest::WriteFile(dir.Path() / "A.JOB", "");
    std::vector<std::string> list;
    std::vector<std::string> warnings;
    ZYLSystem::SystemError error;
    const bool listed = ZYLBatch::ExpandJobList({Utf8(dir.Path())}, list, warnings, error);
#if defined(_WIN32)
    EXPECT_TRUE(listed) << error.text;
    EXPECT_EQ(list, std::vector<std::string>{Utf8(dir.Path() / "A.JOB")});
    EXPECT_TRUE(warnings.empty());
#else
    EXPECT_FALSE(listed);
    EXPECT_EQ(error.text, Utf8(dir.Path()) + ": the directory holds no *.job file");
    // An ASSERT, as the next line reads warnings[0].
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("here: A.JOB"), std::string::npos) << warnings[0];
#endif
}

// The run's directory and its copies are its owner's alone whatever the umask, no name already
// there (a link included) is written through, and a file put in the place of a copy is told from
// it.
TEST(PrivateFiles, MadePrivateWhateverTheUmaskAndKnownAgainByWhatWasMade) {
    TempDir dir;
    // A directory can be renamed only within one file system. Pointing the temporary directory at
    // dir, under its POSIX and its Windows name, lets the scratch directory be moved aside into
    // dir further down.
    const ScopedEnv tmpdir("TMPDIR", dir.Str());
    const ScopedEnv tmp("TMP", dir.Str());
    ZYLSystem::SystemError error;
#if !defined(_WIN32)
    // The two masks are the extremes. With 0 nothing is taken away, so the mode asked for must
    // itself be private; with 0777 everything is, 0700 & ~0777 being 0, so the owner's rights have
    // to be set in spite of the mask.
    for (const mode_t mask : {mode_t{0}, mode_t{0777}}) {
        SCOPED_TRACE("umask " + std::to_string(mask));
        const mode_t previous = umask(mask);
        ZYLBatch::ScratchDirectory scratch;
        const bool made = scratch.Make(error);
        ZYLBatch::FileIdentity identity;
        const bool written =
            made && ZYLBatch::WritePrivateFile(scratch.File("0.job"), "x", identity, error);
        // The umask belongs to the whole process, so it goes back before the first ASSERT: one
        // that fails leaves the test at once, and later tests would make their files under the
        // wrong mask.
        umask(previous);
        ASSERT_TRUE(made && written) << error.text;
        struct stat status {};
        ASSERT_EQ(stat(fs::path(scratch.File("0.job")).parent_path().c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0700u);
        ASSERT_EQ(stat(scratch.File("0.job").c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0600u);
    }
#endif
    const auto at = [&](const char* name) { return Utf8(dir.Path() / name); };
    ZYLBatch::FileIdentity identity;
    ASSERT_TRUE(ZYLBatch::WritePrivateFile(at("copy"), "checked", identity, error)) << error.text;
    EXPECT_EQ(ZYLTest::ReadFile(at("copy")), "checked");
    EXPECT_TRUE(ZYLBatch::IsTheFileWritten(at("copy"), identity, error)) << error.text;
    // The name is taken, if only by the run's own copy, so the second write has to fail and leave
    // the first content in place.
    EXPECT_FALSE(ZYLBatch::WritePrivateFile(at("copy"), "again", identity, error));
    EXPECT_EQ(ZYLTest::ReadFile(at("copy")), "checked");

#if defined(_WIN32)
    // The expected text comes from the system's own error, so the test does not depend on how the
    // system words it.
    const std::string notFound = ZYLSystem::ErrorFromSystem(ERROR_FILE_NOT_FOUND).text;
#else
    const std::string notFound = ZYLSystem::ErrorFromErrno(ENOENT).text;
#endif
    // Each case puts something in the copy's place, or takes it away.
    struct Case {
        const char* what;
        void (*replace)(const fs::path& copy);
        std::string cause;
    };
    // The new file is renamed over the copy, not written into it: writing would keep the same file
    // under the name, while a rename puts a different one there.
    std::vector<Case> cases{
        {"another file renamed over it",
         [](const fs::path& copy) {
             ZYLTest::WriteFile(copy.string() + ".new", "planted");
             fs::rename(copy.string() + ".new", copy);
         },
         "another file stands in its place"},
        {"removed", [](const fs::path& copy) { fs::remove(copy); }, notFound},
    };
#if !defined(_WIN32)
    cases.push_back({"a symbolic link to a file of the same content",
                     [](const fs::path& copy) {
                         // The link leads to the very file that was written, only moved. A check
                         // that followed links would find the right file with the right content
                         // and accept it, so the link itself has to be noticed.
                         fs::rename(copy, copy.string() + ".moved");
                         fs::create_symlink(copy.string() + ".moved", copy);
                     },
                     "a symbolic link stands in its place"});
    // Only root may give a file away. The file and its content stay the same here, so the owner is
    // the one thing that tells.
    if (geteuid() == 0) {
        cases.push_back(
            {"given to another user",
             [](const fs::path& copy) { ASSERT_EQ(chown(copy.c_str(), 65534, 65534), 0); },
             "its owner changed"});
    }
#endif
    for (const Case& replaced : cases) {
        SCOPED_TRACE(replaced.what);
        // Each case starts from an empty directory, as WritePrivateFile refuses a name left by the
        // case before.
        fs::remove_all(dir.Path() / "case");
        fs::create_directories(dir.Path() / "case");
        const fs::path copy = dir.Path() / "case" / "copy";
        ASSERT_TRUE(ZYLBatch::WritePrivateFile(Utf8(copy), "checked", identity, error));
        replaced.replace(copy);
        // Cleared so that the text compared below can only come from this check.
        error = {};
        EXPECT_FALSE(ZYLBatch::IsTheFileWritten(Utf8(copy), identity, error));
        EXPECT_EQ(error.text, replaced.cause);
    }

    // A directory put in the place of the run's own is not removed with it.
    {
        ZYLBatch::ScratchDirectory scratch;
        ASSERT_TRUE(scratch.Make(error)) << error.text;
        // The file "x" is not created: its path only serves to learn where the directory is.
        const fs::path made = ZYLTest::FromUtf8(scratch.File("x")).parent_path();
        fs::rename(made, dir.Path() / "aside");
        fs::create_directory(made);
        ZYLTest::WriteFile(made / "theirs", "kept");
        scratch.Remove();
        EXPECT_EQ(ZYLTest::ReadFile(made / "theirs"), "kept");
        // The counterpart of the check above, which a Remove that did nothing would pass as well:
        // a directory still in its place does go.
        ZYLBatch::ScratchDirectory own;
        ASSERT_TRUE(own.Make(error)) << error.text;
        const fs::path ownPath = ZYLTest::FromUtf8(own.File("x")).parent_path();
        own.Remove();
        EXPECT_FALSE(fs::exists(ownPath)) << "the run's own directory was left behind";
    }

#if !defined(_WIN32)
    // A link of that name is not followed, not even one that leads nowhere yet.
    fs::create_symlink(dir.Path() / "target", dir.Path() / "link");
    EXPECT_FALSE(ZYLBatch::WritePrivateFile(at("link"), "x", identity, error));
    // Opening a dangling link to create a file can create the link's target, so a refusal alone is
    // not enough: the target must not have appeared either.
    EXPECT_FALSE(fs::exists(dir.Path() / "target"));
#endif
}

#if defined(__linux__)
// The room of a job's standard-error file is given back by its name once the job has ended; a name
// that by then is another file's (a hard link, a link, a FIFO) leaves that file untouched: its
// time, its own room, and no wait for a reader.
TEST(ChildOutputRoom, IsGivenBackOnlyInTheFileThatWasMadeForTheJob) {
    const TempDir dir;
    const std::string other = Utf8(dir.Path() / "other.dat");
    const int otherFd = open(other.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(otherFd, 0);
    // KEEP_SIZE reserves blocks past the end while the size stays 0, so a truncation to the file's
    // own size would show as a drop in st_blocks. Where the file system cannot reserve room, that
    // comparison is left out and the time alone is checked.
    const bool roomSet = fallocate(otherFd, FALLOC_FL_KEEP_SIZE, 0, 65536) == 0;
    close(otherFd);
    // A time far in the past makes a change visible in whole seconds. It is set after the room is
    // reserved, as that may itself update the time.
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, other.c_str(), old, 0), 0);
    const auto otherFile = [&] {
        struct stat status {};
        EXPECT_EQ(stat(other.c_str(), &status), 0);
        return status;
    };
    const struct stat before = otherFile();
    using Plant = void (*)(const std::string& name, const std::string& other);
    const std::pair<const char*, Plant> cases[] = {
        {"a hard link",
         [](const std::string& name, const std::string& target) {
             ASSERT_EQ(link(target.c_str(), name.c_str()), 0);
         }},
        {"a symbolic link",
         [](const std::string& name, const std::string& target) {
             ASSERT_EQ(symlink(target.c_str(), name.c_str()), 0);
         }},
        {"a FIFO", [](const std::string& name,
                      const std::string&) { ASSERT_EQ(mkfifo(name.c_str(), 0600), 0); }},
    };
    for (const auto& [what, plant] : cases) {
        SCOPED_TRACE(what);
        const std::string name = Utf8(dir.Path() / "job.stderr");
        ZYLBatch::SystemError error, noRoom;
        const std::intptr_t handle = ZYLBatch::OpenChildOutput(name, 65536, error, noRoom);
        ASSERT_NE(handle, -1) << error.text;
        ZYLBatch::CloseChildOutput(handle);
        // The job's own file goes first, because link, symlink and mkfifo all fail on a name that
        // exists.
        ASSERT_EQ(unlink(name.c_str()), 0);
        plant(name, other);
        // For the FIFO the proof is that this call returns: a plain open for writing would block
        // until a reader came, and the test would hang.
        ZYLBatch::ReleaseChildOutputRoom(name);
        const struct stat after = otherFile();
        // Making a hard link changes a file's status time but not its modification time, so
        // planting the name does not upset this comparison.
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        if (roomSet) {
            EXPECT_EQ(after.st_blocks, before.st_blocks);
        }
        ASSERT_EQ(unlink(name.c_str()), 0);
    }
}
#endif

}  // namespace
