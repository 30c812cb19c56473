// The host program's command line on its own: which command it gives, and what it refuses.
#include <gtest/gtest.h>

#include "HostCommandLine.h"

namespace {

using ZYLBatch::HostCommand;
using ZYLBatch::ParseHostCommandLine;
using Args = std::vector<std::string>;

TEST(HostCommandLine, RunTakesTheJobFileAndTheOptionsInAnyOrder) {
    const auto result = ParseHostCommandLine(
        {"run", "--log", "l.txt", "job.ini", "--state=s.txt", "--library", "j"});
    ASSERT_TRUE(result.command) << result.error;
    const HostCommand& command = *result.command;
    EXPECT_EQ(command.kind, HostCommand::Kind::Run);
    EXPECT_EQ(command.jobFile, "job.ini");
    EXPECT_EQ(command.log, "l.txt");
    EXPECT_EQ(command.state, "s.txt");
    EXPECT_EQ(command.library, "j");
    EXPECT_EQ(command.repeat, 1);
}

TEST(HostCommandLine, RunWithoutOptionsLeavesThemUnset) {
    const auto result = ParseHostCommandLine({"run", "job.ini"});
    ASSERT_TRUE(result.command) << result.error;
    EXPECT_FALSE(result.command->log);
    EXPECT_FALSE(result.command->state);
    EXPECT_FALSE(result.command->library);
}

TEST(HostCommandLine, QstHandsItsArgumentsOnAsGiven) {
    struct Case {
        Args args;
        Args expected;
    };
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
    const auto logged = ParseHostCommandLine({"qst", "--log", "l", "1"});
    ASSERT_TRUE(logged.command);
    EXPECT_EQ(logged.command->log, "l");
}

TEST(HostCommandLine, HelpAndVersion) {
    for (const Args& args : {Args{"--help"}, Args{"-h"}, Args{"run", "--help"}}) {
        const auto result = ParseHostCommandLine(args);
        ASSERT_TRUE(result.command) << result.error;
        EXPECT_EQ(result.command->kind, HostCommand::Kind::Help);
    }
    const auto version = ParseHostCommandLine({"--version"});
    ASSERT_TRUE(version.command) << version.error;
    EXPECT_EQ(version.command->kind, HostCommand::Kind::Version);
}

TEST(HostCommandLine, HiddenRepeatCount) {
    const auto result = ParseHostCommandLine({"run", "job", "--repeat", "10000"});
    ASSERT_TRUE(result.command) << result.error;
    EXPECT_EQ(result.command->repeat, 10000);
    for (const char* bad : {"0", "-1", "x", "1e3", "", "99999999999", "1000000001", "4294967297"}) {
        EXPECT_FALSE(ParseHostCommandLine({"run", "job", "--repeat", bad}).command) << bad;
    }
}

TEST(HostCommandLine, UsageErrorsGiveOneLine) {
    const Args cases[] = {
        {},
        {"runn", "job"},
        {"run"},
        {"run", "a", "b"},
        {"run", "job", "--log"},
        {"run", "job", "--bogus"},
        {"run", "job", "--log", "a", "--log", "b"},
        {"qst", "--state", "s"},  // qst publishes nothing
        {"--library", "x"},
    };
    for (const Args& args : cases) {
        const auto result = ParseHostCommandLine(args);
        EXPECT_FALSE(result.command) << testing::PrintToString(args);
        EXPECT_FALSE(result.error.empty());
        EXPECT_EQ(result.error.find('\n'), std::string::npos) << result.error;
    }
    EXPECT_EQ(ParseHostCommandLine({"runn", "job"}).error,
              "unknown command \"runn\" (known: run, qst)");
}

}  // namespace
