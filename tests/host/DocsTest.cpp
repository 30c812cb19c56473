// README.md and docs/HOST.md against the programs: the usage lines that --help prints, the exit
// statuses it lists, the fields of a real report, and the walkthroughs' commands and what they
// print, run here with the sample's paths in a temporary tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "ExitStatus.h"
#include "ZYLChildProcess.h"
#include "ZYLTestSupport.h"

namespace {

namespace fs = std::filesystem;
using ZYLTest::ProgramRun;
using ZYLTest::ReadFile;
using ZYLTest::TempDir;
using ZYLTest::Utf8;
using ZYLTest::WithoutCarriageReturns;
using ZYLTest::WriteFile;
using Lines = std::vector<std::string>;

// Carriage returns go so that a checkout with CRLF line ends still matches the "\n" searches and
// line comparisons below.
std::string Doc(const char* name) {
    return WithoutCarriageReturns(
        ReadFile(ZYLTest::RunnableBuildPath(std::string(ZYL_SOURCE_DIR) + "/" + name)));
}

// Both streams lose their carriage returns, so the tests can compare them with document text on
// either kind of platform.
ProgramRun Batch(const std::vector<std::string>& args) {
    ProgramRun run = ZYLTest::RunProgram(ZYLTest::RunnableBuildPath(ZYL_BATCH_PROGRAM), args);
    run.out = WithoutCarriageReturns(run.out);
    run.err = WithoutCarriageReturns(run.err);
    return run;
}

// Every line gets a newline, the last one too, so a search for text that ends in "\n" can match
// anywhere, and a failed comparison shows readable text.
std::string Joined(const Lines& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The lines of the first fenced block after heading (the whole text when it is empty).
Lines Block(const std::string& doc, const std::string& heading) {
    // The first occurrence of heading counts, wherever it stands, so callers may pass any phrase
    // that comes before the block they want.
    const std::size_t section = doc.find(heading);
    EXPECT_NE(section, std::string::npos) << heading;
    // A missing heading is already recorded as a failure; searching from 0 then keeps npos from
    // being used as a position.
    const std::size_t open = doc.find("\n```", section == std::string::npos ? 0 : section);
    // open is the newline before the fence, so the search from open + 1 finds the end of the fence
    // line and a language tag after the backquotes is left out.
    const std::size_t begin = doc.find('\n', open + 1) + 1;
    // The + 1 keeps the newline of the last line. With "\n```sh\na\nb\n```", begin is 7 and the
    // closing match is at 10, so four characters are taken: "a\nb\n".
    return ZYLTest::Lines(doc.substr(begin, doc.find("\n```", begin) - begin + 1));
}

// A shell transcript: each "$ command" and the lines it printed.
std::vector<std::pair<std::string, Lines>> Transcript(const Lines& block) {
    std::vector<std::pair<std::string, Lines>> steps;
    for (const std::string& line : block) {
        // A command starts a new step without its "$ " prefix. Lines before the first command
        // belong to no step and are dropped.
        if (line.compare(0, 2, "$ ") == 0) {
            steps.push_back({line.substr(2), {}});
        } else if (!steps.empty()) {
            steps.back().second.push_back(line);
        }
    }
    return steps;
}

// Finds a step by the start of its command, so a test need not repeat the whole line; the first
// match wins. With no match the test is marked failed but goes on with an empty list.
Lines Printed(const std::vector<std::pair<std::string, Lines>>& steps, const std::string& start) {
    for (const auto& step : steps) {
        if (step.first.compare(0, start.size(), start) == 0) return step.second;
    }
    ADD_FAILURE() << "no command " << start;
    return {};
}

// The names of a JSON object's own fields, in order (not those of objects inside it).
Lines Keys(const std::string& line) {
    Lines keys;
    // Depth is 1 directly inside the outer object, and both braces and brackets count.
    // {"a":1,"b":{"c":2}} gives a and b, as c is met at depth 2.
    int depth = 0;
    for (std::size_t at = 0; at < line.size(); ++at) {
        const char c = line[at];
        if (c == '{' || c == '[') ++depth;
        if (c == '}' || c == ']') --depth;
        if (c != '"') continue;
        // Finds the closing quote. A backslash skips two characters, so an escaped quote does not
        // end the string.
        std::size_t end = at + 1;
        while (end < line.size() && line[end] != '"') end += line[end] == '\\' ? 2 : 1;
        // Only a name has a colon right after its closing quote, which tells it from a string
        // value. A space before the colon would hide the name.
        if (depth == 1 && end + 1 < line.size() && line[end + 1] == ':') {
            keys.push_back(line.substr(at + 1, end - at - 1));
        }
        // Continuing from the closing quote keeps braces and brackets inside strings from changing
        // depth.
        at = end;
    }
    return keys;
}

std::string JobFile(const std::string& tree, const std::string& out, const std::string& name) {
    return "[input]\nPathsNumber = 1\nInputDirectories1 = " + tree + "\nInputOverwrite = 1\n\n" +
           "[output]\nOutputDirectory = " + out + "\nOutputFilename = " + name + "\n";
}

// The usage lines of --help, without their indent.
Lines HelpUsage() {
    const ProgramRun help = Batch({"--help"});
    EXPECT_EQ(help.exitStatus, 0);
    Lines usage;
    for (const std::string& line : ZYLTest::Lines(help.out)) {
        // The title is skipped and the first blank line ends the section; what remains has a
        // two-character indent, which substr(2) removes.
        if (line == "Usage:") continue;
        if (line.empty()) break;
        usage.push_back(line.substr(2));
    }
    return usage;
}

TEST(Docs, TheUsageLinesAreThoseOfHelp) {
    const Lines usage = HelpUsage();
    ASSERT_GE(usage.size(), 3u);
    EXPECT_EQ(Joined(Block(Doc("README.md"), "## Running a job")), Joined(usage));
    EXPECT_EQ(Joined(Block(Doc("docs/HOST.md"), "# ZYLBatch, the batch host program")),
              Joined(usage));
}

// Each status that run exits with, and the end by a signal, in --help, in README's batch sample and
// in HOST.md's table.
TEST(Docs, TheExitStatusesAgree) {
    const std::string help = Batch({"--help"}).out;
    const std::size_t runStatuses = help.find("Exit status:\n  run ");
    ASSERT_NE(runStatuses, std::string::npos) << help;
    // Cutting the text at the qst entry keeps a number listed there from satisfying the checks for
    // run.
    const std::string helpRun = help.substr(runStatuses, help.find("\n  qst ") - runStatuses);
    const std::string readme = Joined(Block(Doc("README.md"), "Many jobs at once"));
    const std::string host = Doc("docs/HOST.md");
    // kHostError is not in this loop because help lists it on the "both" line, checked below. The
    // space or colon around each number stops a 1 from matching inside a 12.
    for (const int status : {ZYLBatch::kSucceeded, ZYLBatch::kJobFailed, ZYLBatch::kOnlyTimedOut}) {
        const std::string number = std::to_string(status);
        EXPECT_NE(helpRun.find(" " + number + " "), std::string::npos) << number << helpRun;
        EXPECT_NE(readme.find(" " + number + ": "), std::string::npos) << number << readme;
    }
    EXPECT_NE(help.find("\n  both  " + std::to_string(ZYLBatch::kHostError) + " with"),
              std::string::npos);
    EXPECT_NE(readme.find(" " + std::to_string(ZYLBatch::kHostError) + ": "), std::string::npos);
    for (const int status : {ZYLBatch::kSucceeded, ZYLBatch::kJobFailed, ZYLBatch::kHostError,
                             ZYLBatch::kOnlyTimedOut}) {
        EXPECT_NE(host.find("\n| " + std::to_string(status) + " | "), std::string::npos) << status;
    }
    EXPECT_NE(helpRun.find("ended by a signal"), std::string::npos);
    EXPECT_NE(readme.find("a signal"), std::string::npos);
    EXPECT_NE(host.find("\n| ended by SIGHUP, SIGINT, SIGQUIT or SIGTERM |"), std::string::npos);
}

// A batch of one job that succeeds and one whose directory is missing, as the samples show.
class DocsBatch : public testing::Test {
  protected:
    void SetUp() override {
        ZYLTest::MakeInstallRoot(m_dir.Path() / "zyl", ZYLTest::RealGenerator());
        fs::create_directories(m_dir.Path() / "jobs");
        fs::create_directories(m_dir.Path() / "out");
        fs::create_directories(m_dir.Path() / "trees/alpha");
        WriteFile(m_dir.Path() / "trees/alpha/a.txt", "a\n");
        // Both job files are written, but trees/zeta is never created, which is what makes the
        // second job fail.
        for (const char* name : {"alpha", "zeta"}) {
            WriteFile(m_dir.Path() / "jobs" / (std::string(name) + ".job"),
                      JobFile(Root() + "/trees/" + name, Root() + "/out", name));
        }
    }
    std::string Root() const { return m_dir.Str(); }

    // Must stay above m_installPath, whose initializer uses its path: members are initialized in
    // declaration order. The variables are set in this process because the child inherits its
    // environment.
    TempDir m_dir;
    ZYLTest::ScopedEnv m_installPath{"ZYLInstallPath", Utf8(m_dir.Path() / "zyl")};
    ZYLTest::ScopedEnv m_knowledgePath{"ZYLKnowledgePath", std::nullopt};
    ZYLTest::ScopedEnv m_graphicPath{"ZYLGraphicPath", std::nullopt};
    ZYLTest::ScopedEnv m_scratchMode{"TRV_QST_OUT", std::nullopt};
};

TEST_F(DocsBatch, TheSampleReportsHaveTheFieldsOfARealOne) {
    const std::string report = Root() + "/run.jsonl";
    EXPECT_EQ(Batch({"run", Root() + "/jobs", "--jobs", "0", "--log-dir", Root() + "/logs",
                     "--report", report})
                  .exitStatus,
              ZYLBatch::kJobFailed);
    const Lines real = ZYLTest::Lines(WithoutCarriageReturns(ReadFile(ZYLTest::FromUtf8(report))));
    // One line for each of the two jobs, then the summary.
    ASSERT_EQ(real.size(), 3u);
    const Lines jobKeys = Keys(real[0]);
    const Lines summaryKeys = Keys(real[2]);
    // A failed job must report the same fields as a successful one, in the same order, since Keys
    // keeps the order.
    EXPECT_EQ(Keys(real[1]), jobKeys);

    const Lines host = Block(Doc("docs/HOST.md"), "The summary object:");
    ASSERT_EQ(host.size(), 3u);
    EXPECT_EQ(Keys(host[0]), jobKeys);
    EXPECT_EQ(Keys(host[1]), jobKeys);
    EXPECT_EQ(Keys(host[2]), summaryKeys);
    const std::string summary = Doc("docs/HOST.md");
    const std::size_t at = summary.find("The summary object: `");
    ASSERT_NE(at, std::string::npos);
    // The words before the opening brace are at depth 0, so they add no keys.
    EXPECT_EQ(Keys(summary.substr(at, summary.find('\n', at) - at)), summaryKeys);

    const Lines readme =
        Printed(Transcript(Block(Doc("README.md"), "Many jobs at once")), "tail -n 2");
    ASSERT_EQ(readme.size(), 2u);
    EXPECT_EQ(Keys(readme[0]), jobKeys);
    EXPECT_EQ(Keys(readme[1]), summaryKeys);
}

#if !defined(_WIN32)
// The search resumes after the inserted text, so a replacement that itself contains from is not
// replaced again. from must not be empty, or the loop would not end.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The digits of a line are counts, times and sizes: the sample's differ from a run's.
std::string WithoutNumbers(const std::string& text) {
    // "12 jobs in 3.4 s" becomes "N jobs in N.N s". Digits in the temporary path change too, but
    // equally on both sides of a comparison.
    return std::regex_replace(text, std::regex("[0-9]+"), "N");
}

// README's batch sample, its /srv a temporary tree: what the run says, its status and its logs.
TEST_F(DocsBatch, TheReadmeBatchSampleIsWhatARunPrints) {
    const auto steps = Transcript(Block(Doc("README.md"), "Many jobs at once"));
    ASSERT_FALSE(steps.empty());
    const std::string command = Replaced(steps[0].first, "/srv", Root());
    ASSERT_EQ(command.compare(0, 13, "ZYLBatch run "), 0) << command;
    // substr(9) drops "ZYLBatch " and leaves run as the first argument. No shell is involved: each
    // space separates arguments, so neither the sample's arguments nor the temporary path may
    // contain one.
    Lines args = ZYLTest::Lines(Replaced(command.substr(9), " ", "\n"));
    const ProgramRun run = Batch(args);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(WithoutNumbers(run.err),
              WithoutNumbers(Replaced(Joined(steps[0].second), "/srv", Root())));
    EXPECT_EQ(Printed(steps, "echo $?"), Lines{std::to_string(run.exitStatus)});
    Lines logs;
    for (const auto& entry : fs::directory_iterator(m_dir.Path() / "logs")) {
        logs.push_back(entry.path().filename().string());
    }
    // Directory iteration has no fixed order, while the sample shows sorted names. The resize then
    // does the work of head -n 2.
    std::sort(logs.begin(), logs.end());
    logs.resize(2);
    EXPECT_EQ(Printed(steps, "ls /srv/logs | head -n 2"), logs);
}

// README's first job, its /home/me a temporary tree: the job file it shows, the log and the index.
TEST(Docs, TheReadmeFirstJobIsWhatAJobPrints) {
    const TempDir dir;
    const std::string home = dir.Str();
    const auto steps = Transcript(Block(Doc("README.md"), "## A first job on your own tree"));
    // The sample index serves twice: its file lines say which inputs to create, and its whole text
    // is the expected result.
    const Lines index = Printed(steps, "cat /home/me/index/drawings.ZYLNxoIdx");
    // The tree holds the files that the sample index lists.
    for (const std::string& line : index) {
        // "file " is five characters and the rest is a path under drawings, so "file a/b" creates
        // drawings/a/b.
        if (line.compare(0, 5, "file ") != 0) continue;
        const fs::path file = dir.Path() / "drawings" / line.substr(5);
        fs::create_directories(file.parent_path());
        WriteFile(file, "");
    }
    fs::create_directories(dir.Path() / "index");
    ZYLTest::MakeInstallRoot(dir.Path() / "zyl", ZYLTest::RealGenerator());
    // The job is the one printed in README, with only its home directory changed, so an error in
    // the sample itself fails the test.
    WriteFile(dir.Path() / "first.job",
              Replaced(Joined(Printed(steps, "cat first.job")), "/home/me", home));
    // The sample sets this variable in front of its command; no shell runs here, so the test sets
    // it for the child to inherit.
    const ZYLTest::ScopedEnv installPath("ZYLInstallPath", home + "/zyl");
    const ZYLTest::ScopedEnv knowledgePath("ZYLKnowledgePath", std::nullopt);
    const ZYLTest::ScopedEnv graphicPath("ZYLGraphicPath", std::nullopt);
    const ZYLTest::ScopedEnv scratchMode("TRV_QST_OUT", std::nullopt);
    const ProgramRun run = Batch({"run", home + "/first.job"});
    EXPECT_EQ(run.out,
              Replaced(Joined(Printed(steps, "ZYLInstallPath=/home/me/zyl")), "/home/me", home));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(Printed(steps, "echo $?"), Lines{std::to_string(run.exitStatus)});
    // The index is read without removing carriage returns, so it must match with plain newlines.
    EXPECT_EQ(ReadFile(dir.Path() / "index/drawings.ZYLNxoIdx"),
              Replaced(Joined(index), "/home/me", home));
}
#endif

}  // namespace
