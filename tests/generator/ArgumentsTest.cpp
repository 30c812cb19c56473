// The command line: usage errors, --help, and backslashes as separators on POSIX.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <utility>

#include "GeneratorFixture.h"
#include "GeneratorSettings.h"

namespace ZYLGeneratorTest {
namespace {

TEST(GeneratorArgumentsTest, UsageErrorsExitWithTwoAndWriteNothing) {
    ZYLTest::TempDir temp;
    fs::path output = temp.Path() / "out";
    fs::path root = temp.Path() / "tree";
    // The tree really exists, so the case with the empty output path cannot fail merely because
    // its directory is missing.
    Touch(root / "file");
    const std::vector<std::vector<std::string>> cases = {
        {},               // nothing
        {Arg(output)},    // no directory
        {"", Arg(root)},  // an empty output path
    };
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE(std::to_string(args.size()) + " arguments");
        GeneratorRun run = RunGenerator(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.errorOutput, "usage: ZYLVmoGenerateIdx OUTPUT_PATH DIRECTORY...\n");
    }
    // Only the tree made above may be left: an "out" file or a temporary file beside it would show
    // up in this listing.
    EXPECT_EQ(Names(temp.Path()), std::vector<std::string>{"tree"});
}

// The variables that a help text names, each marked by whether it stands after "For tests only:".
std::set<std::pair<std::string, bool>> ListedVariables(const std::string& help) {
    std::set<std::pair<std::string, bool>> listed;
    const size_t forTests = help.find("For tests only:");
    const std::string prefix = "ZYL_GENERATOR_";
    for (size_t at = help.find(prefix); at != std::string::npos; at = help.find(prefix, at + 1)) {
        size_t end = at + prefix.size();
        while (end < help.size() &&
               (std::isupper(static_cast<unsigned char>(help[end])) || help[end] == '_')) {
            ++end;
        }
        listed.emplace(help.substr(at, end - at), forTests != std::string::npos && at > forTests);
    }
    return listed;
}

// Every variable that the program reads, the same way.
std::set<std::pair<std::string, bool>> SettingVariables() {
    std::set<std::pair<std::string, bool>> variables;
    for (const ZYLGenerator::SettingVariable& variable : ZYLGenerator::kSettingVariables) {
        variables.emplace(variable.name, variable.forTests);
    }
    return variables;
}

// --help lists what the program reads, the variables for tests apart.
TEST(GeneratorArgumentsTest, HelpAndVersionGoToStandardOutputAndExitZero) {
    for (const char* option : {"--help", "-h"}) {
        const ZYLTest::ProgramRun run = ZYLTest::RunProgram(ZYLTest::RealGenerator(), {option});
        EXPECT_EQ(run.exitStatus, 0) << option;
        EXPECT_EQ(run.out.rfind("usage: ZYLVmoGenerateIdx OUTPUT_PATH DIRECTORY...", 0), 0u)
            << run.out;
        // Both spellings are listed, and the version.
        for (const char* listed : {"-h, --help", "--version"}) {
            EXPECT_NE(run.out.find(listed), std::string::npos) << run.out;
        }
        EXPECT_EQ(ListedVariables(run.out), SettingVariables());
        EXPECT_EQ(run.err, "");
    }
    const ZYLTest::ProgramRun version =
        ZYLTest::RunProgram(ZYLTest::RealGenerator(), {"--version"});
    EXPECT_EQ(version.exitStatus, 0);
    EXPECT_EQ(version.out.substr(0, version.out.find_first_of("\r\n")),
              "ZYLVmoGenerateIdx " ZYL_VERSION);
    EXPECT_EQ(version.err, "");
}

#if !defined(_WIN32)
// The job library joins paths with backslashes: "/tmp/out\idx" names /tmp/out/idx.
TEST(GeneratorArgumentsTest, BackslashesAreSeparatorsOnPosix) {
    ZYLTest::TempDir temp;
    fs::create_directories(temp.Path() / "out" / "sub");
    Touch(temp.Path() / "tree" / "inner" / "file");
    std::string output = Arg(temp.Path()) + "\\out\\sub\\idx";
    std::string directory = Arg(temp.Path()) + "\\tree\\inner";

    GeneratorRun run = RunGenerator({output, directory});
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    EXPECT_EQ(ZYLTest::ReadFile(temp.Path() / "out" / "sub" / "idx.ZYLNxoIdx"),
              ZYLTest::kIndexHeaderLine + DirectoryLine(directory) + "file file\nend 1 1\n");
}
#endif

}  // namespace
}  // namespace ZYLGeneratorTest
