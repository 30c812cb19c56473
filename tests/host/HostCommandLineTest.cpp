// The host program's command line on its own: which command it gives, and what it refuses.
#include <gtest/gtest.h>

#include <optional>

#include "HostCommandLine.h"

namespace {

using ZYLBatch::HostCommand;
using ZYLBatch::ParseHostCommandLine;
using Args = std::vector<std::string>;

// The job file stands between the options, and the options come in both forms, so the parser has
// to tell operands from option values wherever they appear on the line.
TEST(HostCommandLine, RunTakesTheJobFileAndTheOptionsInAnyOrder) {
    const auto result = ParseHostCommandLine(
        {"run", "--log", "l.txt", "job.ini", "--state=s.txt", "--library", "j"});
    // ASSERT leaves the test here when the line was refused, so the dereference below is never
    // reached without a command; the parser's error text shows the reason.
    ASSERT_TRUE(result.command) << result.error;
    const HostCommand& command = *result.command;
    EXPECT_EQ(command.kind, HostCommand::Kind::Run);
    EXPECT_EQ(command.jobFiles, Args{"job.ini"});
    EXPECT_EQ(command.log, "l.txt");
    EXPECT_EQ(command.state, "s.txt");
    EXPECT_EQ(command.library, "j");
    // Without --repeat the count is 1, not 0: a plain run means one run of the job.
    EXPECT_EQ(command.repeat, 1);
}

// Unset has to stay distinct from empty: "--log=" gives a log whose value is "", as OptionForms
// expects, while here there is no value at all.
TEST(HostCommandLine, RunWithoutOptionsLeavesThemUnset) {
    const auto result = ParseHostCommandLine({"run", "job.ini"});
    ASSERT_TRUE(result.command) << result.error;
    EXPECT_FALSE(result.command->log);
    EXPECT_FALSE(result.command->state);
    EXPECT_FALSE(result.command->library);
}

// The parser does not check how many arguments qst gets: none and four are both accepted here, and
// the entry itself answers a wrong number.
TEST(HostCommandLine, QstHandsItsArgumentsOnAsGiven) {
    struct Case {
        Args args;
        Args expected;
    };
    // The host's own options are taken out and the rest keeps its order, empty strings included:
    // "--log l 0 /o i extra" leaves "0 /o i extra". A "-1" passes as an argument without "--"
    // before it.
    const Case cases[] = {
        {{"qst"}, {}},
        {{"qst", "1", "/out dir", "idx"}, {"1", "/out dir", "idx"}},
        {{"qst", "1", "", "idx"}, {"1", "", "idx"}},
        {{"qst", "--log", "l", "0", "/o", "i", "extra"}, {"0", "/o", "i", "extra"}},
        // After "--" everything is an argument, options included.
        {{"qst", "--", "--log", "-x", "a"}, {"--log", "-x", "a"}},
        {{"qst", "-1", "/o", "i"}, {"-1", "/o", "i"}},
    };
    for (const Case& c : cases) {
        const auto result = ParseHostCommandLine(c.args);
        ASSERT_TRUE(result.command) << c.args.size() << " arguments: " << result.error;
        EXPECT_EQ(result.command->kind, HostCommand::Kind::CommandLineEntry);
        EXPECT_EQ(result.command->arguments, c.expected);
    }
    // The loop compares only the arguments, so this checks that the --log taken out of them
    // reaches the command as its log and is not dropped.
    const auto logged = ParseHostCommandLine({"qst", "--log", "l", "1"});
    ASSERT_TRUE(logged.command);
    EXPECT_EQ(logged.command->log, "l");
}

TEST(HostCommandLine, OptionForms) {
    struct Case {
        Args args;
        std::string jobFile;
        // nullopt expects that no log was given, "" expects one given with an empty value.
        std::optional<std::string> log;
    };
    // A value starts after the first "=", so "--log=a=b" names --log with the value "a=b". The
    // non-ASCII names are split into adjacent literals because a hex escape takes every hex digit
    // that follows: in one literal the "b" of "b.ini" would join \xB6.
    const Case cases[] = {
        {{"run", "job", "--log=l"}, "job", "l"},
        {{"run", "--log", "l", "job"}, "job", "l"},
        // An empty value is a value; "=" inside a value belongs to it.
        {{"run", "job", "--log="}, "job", ""},
        {{"run", "job", "--log=a=b"}, "job", "a=b"},
        {{"run", "job", "--log", ""}, "job", ""},
        // "-" alone is an operand, and a value may be "-".
        {{"run", "-", "--log", "-"}, "-", "-"},
        // After "--" a job file may start with "-".
        {{"run", "--log", "l", "--", "--job"}, "--job", "l"},
        {{"run", "--", "-x"}, "-x", std::nullopt},
        // Non-ASCII bytes pass through untouched.
        {{"run",
          "j\xC3\xB6"
          "b.ini",
          "--log=l\xE2\x82\xAC"},
         "j\xC3\xB6"
         "b.ini",
         "l\xE2\x82\xAC"},
    };
    for (const Case& c : cases) {
        // The arguments are added to the message of each failed check in this pass, since the
        // checks alone do not tell which case they belong to.
        SCOPED_TRACE(testing::PrintToString(c.args));
        const auto result = ParseHostCommandLine(c.args);
        ASSERT_TRUE(result.command) << result.error;
        EXPECT_EQ(result.command->kind, HostCommand::Kind::Run);
        // The whole list is compared, so an option's value that was also taken for a job file
        // would fail here.
        EXPECT_EQ(result.command->jobFiles, Args{c.jobFile});
        EXPECT_EQ(result.command->log, c.log);
    }
}

// Help and version win over what else the line lacks: "run --help" has no job file, yet it is not
// answered with "JOBFILE missing".
TEST(HostCommandLine, HelpAndVersion) {
    for (const Args& args : {Args{"--help"}, Args{"-h"}, Args{"run", "--help"}, Args{"run", "-h"},
                             Args{"qst", "1", "--help"}, Args{"run", "--log", "l", "--help"}}) {
        const auto result = ParseHostCommandLine(args);
        ASSERT_TRUE(result.command) << result.error;
        EXPECT_EQ(result.command->kind, HostCommand::Kind::Help);
    }
    for (const Args& args : {Args{"--version"}, Args{"run", "--version"}}) {
        const auto version = ParseHostCommandLine(args);
        ASSERT_TRUE(version.command) << version.error;
        EXPECT_EQ(version.command->kind, HostCommand::Kind::Version);
    }
    // After "--" they are arguments of the entry.
    const auto entry = ParseHostCommandLine({"qst", "--", "--help"});
    ASSERT_TRUE(entry.command) << entry.error;
    EXPECT_EQ(entry.command->arguments, Args{"--help"});
}

// Operands are collected from between the options in the order given, which leaves "a.job",
// "jobs", "b.job". The operand "jobs" and the option --jobs do not get in each other's way.
TEST(HostCommandLine, RunTakesSeveralJobFilesAndTheBatchOptions) {
    const auto result =
        ParseHostCommandLine({"run", "a.job", "--jobs", "0", "jobs", "--log-dir=logs", "b.job",
                              "--state-dir", "states", "--report", "r.jsonl"});
    ASSERT_TRUE(result.command) << result.error;
    const HostCommand& command = *result.command;
    // The parentheses are needed: the preprocessor does not group by braces, so the commas in the
    // list would split it into several macro arguments.
    EXPECT_EQ(command.jobFiles, (Args{"a.job", "jobs", "b.job"}));
    // Zero is a value of its own and not the same as leaving --jobs out, which gives 1 below. 0
    // and 4096 are the ends of the accepted range; 4097 is refused in the usage errors.
    EXPECT_EQ(command.jobs, 0);
    EXPECT_EQ(command.logDir, "logs");
    EXPECT_EQ(command.stateDir, "states");
    EXPECT_EQ(command.report, "r.jsonl");
    EXPECT_EQ(ParseHostCommandLine({"run", "a"}).command->jobs, 1);
    EXPECT_EQ(ParseHostCommandLine({"run", "a", "--jobs", "4096"}).command->jobs, 4096);
}

TEST(HostCommandLine, RunTakesTheOptionsOfManyMachines) {
    const auto result =
        ParseHostCommandLine({"run", "jobs", "--shard", "2/4", "--resume=r.jsonl", "--retries", "3",
                              "--timeout", "600", "--halt-after", "5"});
    ASSERT_TRUE(result.command) << result.error;
    const HostCommand& command = *result.command;
    // A shard is checked on two levels, that one was given and that it holds a fixed index and
    // count, because the lines below read through both.
    ASSERT_TRUE(command.shard && command.shard->fixed);
    EXPECT_EQ(command.shard->fixed->index, 2);
    EXPECT_EQ(command.shard->fixed->count, 4);
    EXPECT_EQ(command.resume, "r.jsonl");
    EXPECT_EQ(command.retries, 3);
    EXPECT_EQ(command.timeout, 600);
    EXPECT_EQ(command.haltAfter, 5);
    const auto unset = ParseHostCommandLine({"run", "jobs"});
    EXPECT_FALSE(unset.command->shard);
    // Zero stands for not given. For --timeout and --halt-after it cannot come from the command
    // line, whose counts start at 1; --retries accepts 0 as well.
    EXPECT_EQ(unset.command->retries + unset.command->timeout + unset.command->haltAfter, 0);
}

// Hidden means that the option list in the usage errors below leaves --repeat out, though run
// accepts it.
TEST(HostCommandLine, HiddenRepeatCount) {
    const auto result = ParseHostCommandLine({"run", "job", "--repeat", "10000"});
    ASSERT_TRUE(result.command) << result.error;
    EXPECT_EQ(result.command->repeat, 10000);
    // 1000000001 is one past the limit. 4294967297 is 2^32 + 1, which would turn into a valid 1 if
    // it were cut to 32 bits before the range check. "1e3" starts with a digit but is not one
    // whole number.
    for (const char* bad : {"0", "-1", "x", "1e3", "", "99999999999", "1000000001", "4294967297"}) {
        EXPECT_FALSE(ParseHostCommandLine({"run", "job", "--repeat", bad}).command) << bad;
    }
}

// The texts are compared whole and without the "ZYLBatch: " that the program puts in front, so a
// change of wording in the parser has to be made here too.
TEST(HostCommandLine, UsageErrorsNameTheArgumentAndWhatIsWrong) {
    struct Case {
        Args args;
        std::string error;
    };
    // This list follows an unknown name that is near no option; a near one gets "did you mean"
    // instead. An option added to the parser's list for run has to be added here in the same
    // place.
    const std::string runOptions =
        " (its options: --library, --log, --state, --jobs, --log-dir, --state-dir, --report, "
        "--shard, --resume, --retries, --timeout, --halt-after)";
    // Where a range is tested, the value lies just outside it, such as 4097 for --jobs or 101 for
    // --retries. An option that only run knows gets its own message under qst, not "unknown
    // option". An empty value is refused for --library, though --log takes one.
    const Case cases[] = {
        {{}, "no command given (known: run, qst)"},
        {{"runn", "job"}, "runn: unknown command (known: run, qst)"},
        {{"--library", "x"},
         "--library: an option before the command, or unknown command (known: run, qst)"},
        {{"run"}, "run: JOBFILE missing"},
        {{"run", "--log", "l"}, "run: JOBFILE missing"},
        {{"run", "job", "--log"}, "--log: FILE missing (--log FILE, or --log=FILE)"},
        // The next option is not taken for a value.
        {{"run", "job", "--log", "--state", "s"},
         "--log: FILE missing (--log FILE, or --log=FILE)"},
        {{"run", "job", "--bogus"}, "--bogus: unknown option of run" + runOptions},
        {{"run", "job", "-x"}, "-x: unknown option of run" + runOptions},
        // No abbreviations: a later option could make them ambiguous. A name near one option
        // is offered that one, as a job file's names are.
        {{"run", "job", "--lib", "x"}, "--lib: unknown option of run; did you mean --library?"},
        {{"run", "job", "--log-dri", "x"},
         "--log-dri: unknown option of run; did you mean --log-dir?"},
        {{"run", "job", "--retires", "1"},
         "--retires: unknown option of run; did you mean --retries?"},
        {{"run", "job", "--timout=1"}, "--timout: unknown option of run; did you mean --timeout?"},
        {{"qst", "--librari", "x"}, "--librari: unknown option of qst; did you mean --library?"},
        {{"run", "job", "--resum"}, "--resum: unknown option of run; did you mean --resume?"},
        {{"run", "job", "--log", "a", "--log", "b"}, "--log: given twice"},
        {{"run", "job", "--help=yes"}, "--help: takes no value"},
        {{"--help=x"}, "--help: takes no value"},
        {{"--version="}, "--version: takes no value"},
        // An empty library is not the default one.
        {{"run", "job", "--library="},
         "--library: the value is empty: name the job library's FILE"},
        {{"qst", "--library", "", "1"},
         "--library: the value is empty: name the job library's FILE"},
        {{"qst", "--state", "s"},  // qst publishes nothing
         "--state: not an option of qst (its options: --library, --log)"},
        {{"run", "job", "--repeat", "0"}, "--repeat: 0: not a count from 1 to 1000000000"},
        {{"run", "job", "--jobs", "4097"}, "--jobs: 4097: not a count from 0 to 4096"},
        {{"run", "job", "--jobs=-1"}, "--jobs: -1: not a count from 0 to 4096"},
        {{"run", "job", "--jobs", "x"}, "--jobs: x: not a count from 0 to 4096"},
        {{"run", "job", "--retries", "101"}, "--retries: 101: not a count from 0 to 100"},
        {{"run", "job", "--timeout", "0"}, "--timeout: 0: not a count from 1 to 31536000"},
        {{"run", "job", "--halt-after", "0"}, "--halt-after: 0: not a count from 1 to 1000000"},
    };
    for (const Case& c : cases) {
        const auto result = ParseHostCommandLine(c.args);
        // EXPECT lets the remaining cases run after a failure, which works because nothing here
        // dereferences the command.
        EXPECT_FALSE(result.command) << testing::PrintToString(c.args);
        EXPECT_EQ(result.error, c.error) << testing::PrintToString(c.args);
    }
}

}  // namespace
