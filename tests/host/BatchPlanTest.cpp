// What a batch run will do with each job of its part, as one function of the whole list, the
// part, the resumed report and the directories: a table, with paths as their own keys (how keys
// tell files apart is SameIndexTest's).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "HostFiles.h"
#include "job/JobFile.h"
#include "report/JsonText.h"
#include "runner/BatchPlan.h"
#include "runner/JobContent.h"

namespace {

using ZYLBatch::EarlierOutcome;
using ZYLBatch::EarlierOutcomes;
using ZYLBatch::ListedJob;
using ZYLBatch::PlannedJob;
using ZYLBatch::Shard;

// A readable job file naming an index ("" for none), its content "c-<name>" unless given.
ListedJob Good(const std::string& name, const std::string& index, std::string content = "") {
    ListedJob job;
    job.jobFile = name;
    if (!index.empty()) job.index = index;
    job.content = content.empty() ? "c-" + name : content;
    return job;
}

ListedJob Faulty(const std::string& name, int line, const std::string& fault) {
    ListedJob job;
    job.jobFile = name;
    job.faultLine = line;
    job.fault = fault;
    return job;
}

EarlierOutcomes Earlier(const std::vector<std::pair<std::string, EarlierOutcome>>& jobs) {
    EarlierOutcomes report;
    for (const auto& [name, outcome] : jobs) report.Record(ZYLBatch::JsonString(name), outcome);
    return report;
}

EarlierOutcome Succeeded(const std::string& content, const std::string& index) {
    return {true, content, index};
}

// Each planned job as "<job> <part> <action>[: <cause>]".
std::vector<std::string> Planned(const std::vector<ListedJob>& listed,
                                 const std::optional<Shard>& shard = std::nullopt,
                                 const EarlierOutcomes* resumed = nullptr,
                                 const std::optional<std::string>& logDir = std::nullopt,
                                 const std::optional<std::string>& stateDir = std::nullopt) {
    ZYLBatch::PlanSettings settings;
    settings.shard = shard;
    settings.resumed = resumed;
    settings.resumedPath = "r.jsonl";
    settings.logDir = logDir;
    settings.stateDir = stateDir;
    std::vector<std::string> lines;
    for (const PlannedJob& job :
         ZYLBatch::PlanBatch(listed, settings, [](const std::string& path) { return path; })) {
        std::string line = job.jobFile + " " + ZYLBatch::ShardText(job.part) + " " +
                           ZYLBatch::ActionName(job.action);
        if (job.action == PlannedJob::Action::Invalid) line += ": " + job.cause;
        lines.push_back(line);
    }
    return lines;
}

using Lines = std::vector<std::string>;

TEST(BatchPlan, EachJobRunsUnlessItCannotOrAlreadySucceeded) {
    // Every job runs; a part is every count-th job from its own.
    EXPECT_EQ(Planned({Good("a", "A"), Good("b", "B"), Good("c", "")}),
              (Lines{"a 1/1 run", "b 1/1 run", "c 1/1 run"}));
    EXPECT_EQ(
        Planned({Good("a", "A"), Good("b", "B"), Good("c", "C"), Good("d", "D"), Good("e", "E")},
                Shard{2, 3}),
        (Lines{"b 2/3 run", "e 2/3 run"}));
    // A job file that cannot be read or is malformed fails alone.
    EXPECT_EQ(Planned({Good("a", "A"), Faulty("b", 4, "a line without \"=\""),
                       Faulty("c", 0, "cannot read the job file: Permission denied")}),
              (Lines{"a 1/1 run", "b 1/1 invalid: line 4: a line without \"=\"",
                     "c 1/1 invalid: cannot read the job file: Permission denied"}));
    // Jobs that name no index never share one.
    EXPECT_EQ(Planned({Good("a", ""), Good("b", "")}), (Lines{"a 1/1 run", "b 1/1 run"}));
}

TEST(BatchPlan, NoTwoJobsOfTheWholeListWriteOneIndex) {
    // Neither of a pair runs; each names the other (of three, the first names the second).
    EXPECT_EQ(Planned({Good("a", "A"), Good("b", "B"), Good("c", "A")}),
              (Lines{"a 1/1 invalid: the same index file as c: A", "b 1/1 run",
                     "c 1/1 invalid: the same index file as a: A"}));
    EXPECT_EQ(Planned({Good("a", "A"), Good("b", "A"), Good("c", "A")}),
              (Lines{"a 1/1 invalid: the same index file as b: A",
                     "b 1/1 invalid: the same index file as a: A",
                     "c 1/1 invalid: the same index file as a: A"}));
    // Every part sees the jobs of every other part.
    const std::vector<ListedJob> split{Good("a", "A"), Good("b", "A"), Good("c", "C")};
    EXPECT_EQ(Planned(split, Shard{1, 2}),
              (Lines{"a 1/2 invalid: the same index file as b: A", "c 1/2 run"}));
    EXPECT_EQ(Planned(split, Shard{2, 2}), (Lines{"b 2/2 invalid: the same index file as a: A"}));
    // A job that cannot run claims no index.
    EXPECT_EQ(Planned({Faulty("a", 1, "a line before any section"), Good("b", "")}),
              (Lines{"a 1/1 invalid: line 1: a line before any section", "b 1/1 run"}));
}

TEST(BatchPlan, AResumedRunChecksAgainstTheJobsItsReportHolds) {
    // Succeeded with the same content: left out; changed since, or failed: runs again.
    const EarlierOutcomes earlier = Earlier({{"a", Succeeded("c-a", "A")},
                                             {"b", Succeeded("old", "B")},
                                             {"c", {false, "c-c", std::nullopt}}});
    EXPECT_EQ(Planned({Good("a", "A"), Good("b", "B"), Good("c", "C")}, std::nullopt, &earlier),
              (Lines{"a 1/1 skip", "b 1/1 run", "c 1/1 run"}));
    // A job added since that names an index a job of the report wrote: the one that succeeded
    // stays, the new one does not run; also when the report's job is no longer listed.
    EXPECT_EQ(Planned({Good("a", "A"), Good("new", "A")}, std::nullopt, &earlier),
              (Lines{"a 1/1 skip", "new 1/1 invalid: the same index file as a: A"}));
    EXPECT_EQ(Planned({Good("new", "A")}, std::nullopt, &earlier),
              (Lines{"new 1/1 invalid: the same index file as a, which succeeded in r.jsonl: A"}));
    // A report written on the other system names its jobs with the other separator.
    const EarlierOutcomes windows = Earlier({{"jobs\\a", Succeeded("c-jobs/a", "A")}});
    EXPECT_EQ(Planned({Good("jobs/a", "A"), Good("jobs/new", "A")}, std::nullopt, &windows),
              (Lines{"jobs/a 1/1 skip", "jobs/new 1/1 invalid: the same index file as jobs/a: A"}));
    EXPECT_EQ(Planned({Good("jobs/a", "A", "changed")}, std::nullopt, &windows),
              (Lines{"jobs/a 1/1 run"}));
    // The report's own job may write its index again; a failed job wrote none.
    EXPECT_EQ(Planned({Good("a", "A", "changed"), Good("d", "C")}, std::nullopt, &earlier),
              (Lines{"a 1/1 run", "d 1/1 run"}));
}

TEST(BatchPlan, NoTwoJobsShareALogOrStateFile) {
    // Job files of one name in two directories; a pair already invalid for its index is not
    // counted again.
    const std::string x = ZYLBatch::JobFileInDirectory("x", "a.job", "");
    const std::string y = ZYLBatch::JobFileInDirectory("y", "a.job", "");
    const std::string z = ZYLBatch::JobFileInDirectory("z", "a.job", "");
    const std::string log = ZYLBatch::JobFileInDirectory("logs", "a.job", ".log");
    const std::string states = ZYLBatch::JobFileInDirectory("states", "a.job", ".states");
    const std::vector<ListedJob> listed{Good(x, "X"), Good("b.job", "B"), Good(y, "Y")};
    EXPECT_EQ(Planned(listed, std::nullopt, nullptr, std::string("logs")),
              (Lines{x + " 1/1 invalid: the same file name as " + y + ": " + log, "b.job 1/1 run",
                     y + " 1/1 invalid: the same file name as " + x + ": " + log}));
    EXPECT_EQ(Planned(listed, Shard{2, 2}, nullptr, std::nullopt, std::string("states")),
              (Lines{"b.job 2/2 run"}));
    EXPECT_EQ(Planned(listed, Shard{1, 2}, nullptr, std::nullopt, std::string("states")),
              (Lines{x + " 1/2 invalid: the same file name as " + y + ": " + states,
                     y + " 1/2 invalid: the same file name as " + x + ": " + states}));
    EXPECT_EQ(Planned({Good(x, "X"), Good(y, "X"), Good(z, "Z")}, std::nullopt, nullptr,
                      std::string("logs")),
              (Lines{x + " 1/1 invalid: the same index file as " + y + ": X",
                     y + " 1/1 invalid: the same index file as " + x + ": X", z + " 1/1 run"}));
}

TEST(BatchPlan, EachJobsFilesAndItsDryRunLine) {
    ZYLBatch::PlanSettings settings;
    settings.logDir = "logs";
    settings.stateDir = "states";
    const std::vector<PlannedJob> plan = ZYLBatch::PlanBatch(
        {Good("a.job", "out\\a.ZYLNxoIdx"), Faulty("b\t.job", 4, "a line without \"=\"")}, settings,
        [](const std::string& path) { return path; });
    ASSERT_EQ(plan.size(), 2u);
    EXPECT_EQ(plan[0].log, ZYLBatch::JobFileInDirectory("logs", "a.job", ".log"));
    EXPECT_EQ(plan[0].errorOutput, ZYLBatch::JobFileInDirectory("logs", "a.job", ".stderr"));
    EXPECT_EQ(plan[0].states, ZYLBatch::JobFileInDirectory("states", "a.job", ".states"));
    EXPECT_EQ(ZYLBatch::PlanLine(plan[0]), "1/1\trun\ta.job\tout\\a.ZYLNxoIdx\t-");
    EXPECT_EQ(plan[1].message, "b\t.job:4: a line without \"=\"");
    EXPECT_EQ(ZYLBatch::PlanLine(plan[1]),
              "1/1\tinvalid\tb\\x09.job\t-\tline 4: a line without \"=\"");
}

// One job that runs in this process is the plan of a list of one: the files named for it unless
// a directory is given, its index and content as read, and a job file it cannot run its host line.
TEST(BatchPlan, OneJobInThisProcess) {
    const std::string text =
        "[input]\nPathsNumber = 1\nInputDirectories1 = in\n\n[output]\nOutputDirectory = "
        "out\nOutputFilename = a\n";
    ZYLBatch::JobFileRead good;
    good.setup = ZYLBatch::ParseJobFile(text).setup;
    good.text = text;
    ZYLBatch::JobFileRead unreadable;
    unreadable.fault = "cannot read the job file: No such file or directory";
    ZYLBatch::JobFileRead malformed;
    malformed.faultLine = 2;
    malformed.fault = "a line without \"=\"";
    using File = std::optional<std::string>;
    const std::string dirLog = ZYLBatch::JobFileInDirectory("logs", "a.job", ".log");
    const std::string dirStates = ZYLBatch::JobFileInDirectory("states", "a.job", ".states");
    struct Case {
        const ZYLBatch::JobFileRead& read;
        File log, state, logDir, stateDir;  // as the command line gives them
        File plannedLog, plannedStates;
        std::string message;  // the host line of a job that cannot run
    };
    const Case cases[] = {
        {good, "one.log", "one.states", {}, {}, "one.log", "one.states", ""},
        {good, {}, {}, {}, {}, {}, {}, ""},
        // The directories go first.
        {good, "one.log", "one.states", "logs", {}, dirLog, "one.states", ""},
        {good, "one.log", "one.states", {}, "states", "one.log", dirStates, ""},
        {unreadable, "one.log", {}, {}, {}, "one.log", {}, "a.job: " + unreadable.fault},
        {malformed, {}, {}, "logs", {}, dirLog, {}, "a.job:2: a line without \"=\""},
    };
    for (const Case& c : cases) {
        ZYLBatch::PlanSettings settings;
        settings.log = c.log;
        settings.state = c.state;
        settings.logDir = c.logDir;
        settings.stateDir = c.stateDir;
        const std::vector<PlannedJob> plan =
            ZYLBatch::PlanBatch({ZYLBatch::ListedJobOf("a.job", c.read)}, settings,
                                [](const std::string& path) { return path; });
        const std::string what = c.message.empty() ? c.log.value_or("-") : c.message;
        ASSERT_EQ(plan.size(), 1u) << what;
        EXPECT_EQ(plan[0].log, c.plannedLog) << what;
        EXPECT_EQ(plan[0].states, c.plannedStates) << what;
        EXPECT_EQ(plan[0].message, c.message) << what;
        if (!c.message.empty()) {
            EXPECT_EQ(plan[0].action, PlannedJob::Action::Invalid) << what;
            continue;
        }
        EXPECT_EQ(plan[0].action, PlannedJob::Action::Run) << what;
        EXPECT_EQ(plan[0].index, std::string("out\\a.ZYLNxoIdx")) << what;
        EXPECT_EQ(plan[0].content, ZYLBatch::JobContentKey(text)) << what;
    }
}

TEST(BatchPlan, AResumedRunContinuesOnlyAReportOfItsOwnPart) {
    const std::vector<std::string> listed{"a", "b", "c", "d"};
    struct Case {
        std::vector<std::optional<std::string>> parts;  // the report's summaries
        std::vector<std::string> jobs;                  // the report's jobs
        std::optional<Shard> shard;
        std::string refusal;  // empty when it may resume
    };
    const Case cases[] = {
        {{std::string("2/4")}, {"b"}, Shard{2, 4}, ""},
        {{std::nullopt}, {"a", "b"}, std::nullopt, ""},
        {{}, {"a", "c", "gone"}, Shard{1, 2}, ""},
        {{std::string("2/4")},
         {"b"},
         Shard{3, 4},
         "r.jsonl: the report of part 2/4, and this run is part 3/4 (resume each part from its "
         "own report)"},
        {{std::string("1/2"), std::string("1/3")},
         {},
         Shard{1, 2},
         "r.jsonl: the report of part 1/3, and this run is part 1/2"},
        {{std::nullopt}, {}, Shard{1, 2}, "r.jsonl: the report of the whole list, and this run"},
        {{std::string("1/2")},
         {},
         std::nullopt,
         "r.jsonl: the report of part 1/2, and this run "
         "is the whole list"},
        // One part of one is the whole list.
        {{std::nullopt}, {}, Shard{1, 1}, ""},
        {{std::string("1/1")}, {"a"}, std::nullopt, ""},
        // No summary (a run killed), but a job of another part: the list changed since.
        {{},
         {"a", "b"},
         Shard{1, 2},
         "r.jsonl: holds b, which is now a job of part 2/2, not of "
         "this run's part 1/2 (the job list changed since)"},
    };
    for (const Case& c : cases) {
        EarlierOutcomes report;
        for (const std::optional<std::string>& part : c.parts) report.RecordPart(part);
        for (const std::string& job : c.jobs) report.Record(ZYLBatch::JsonString(job), {});
        const std::string refusal =
            ZYLBatch::ResumedPartRefusal(listed, c.shard, report, "r.jsonl");
        if (c.refusal.empty()) {
            EXPECT_EQ(refusal, "") << testing::PrintToString(c.jobs);
        } else {
            EXPECT_EQ(refusal.rfind(c.refusal, 0), 0u) << refusal;
        }
    }
}

}  // namespace
