// The command line: usage errors, --help, and backslashes as separators on POSIX.
#include <gtest/gtest.h>

#include "GeneratorFixture.h"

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

TEST(GeneratorArgumentsTest, HelpAndVersionGoToStandardOutputAndExitZero) {
    for (const char* option : {"--help", "-h"}) {
        const ZYLTest::ProgramRun run = ZYLTest::RunProgram(ZYLTest::RealGenerator(), {option});
        EXPECT_EQ(run.exitStatus, 0) << option;
        // Searching backwards from position 0 can match only at the very start, so the result is 0
        // when the text begins with the usage line and npos otherwise.
        EXPECT_EQ(run.out.rfind("usage: ZYLVmoGenerateIdx OUTPUT_PATH DIRECTORY...", 0), 0u)
            << run.out;
        // Both spellings are listed, the version, and the cache variable.
        for (const char* listed : {"-h, --help", "--version", "ZYL_GENERATOR_LISTING_CACHE"}) {
            EXPECT_NE(run.out.find(listed), std::string::npos) << run.out;
        }
        EXPECT_EQ(run.err, "");
    }
    const ZYLTest::ProgramRun version =
        ZYLTest::RunProgram(ZYLTest::RealGenerator(), {"--version"});
    EXPECT_EQ(version.exitStatus, 0);
    // Cutting at the first CR or LF makes the comparison hold for either line ending, and leaves
    // anything after the first line unchecked.
    EXPECT_EQ(version.out.substr(0, version.out.find_first_of("\r\n")),
              "ZYLVmoGenerateIdx " ZYL_VERSION);
    EXPECT_EQ(version.err, "");
}

#if !defined(_WIN32)
// The job library joins paths with backslashes: "/tmp/out\idx" names /tmp/out/idx.
TEST(GeneratorArgumentsTest, BackslashesAreSeparatorsOnPosix) {
    ZYLTest::TempDir temp;
    // The index's parent directory is made beforehand, so the run depends on how the separators
    // are read and not on the generator creating directories.
    fs::create_directories(temp.Path() / "out" / "sub");
    Touch(temp.Path() / "tree" / "inner" / "file");
    std::string output = Arg(temp.Path()) + "\\out\\sub\\idx";
    std::string directory = Arg(temp.Path()) + "\\tree\\inner";

    GeneratorRun run = RunGenerator({output, directory});
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    // The file is looked up by separate path components, which fails if the backslashes had become
    // part of one long file name. DirectoryLine gets the argument with its backslashes, as it was
    // passed.
    EXPECT_EQ(ZYLTest::ReadFile(temp.Path() / "out" / "sub" / "idx.ZYLNxoIdx"),
              "ZYLNxoIdx 1\n" + DirectoryLine(directory) + "file file\nend 1 1\n");
}
#endif

}  // namespace
}  // namespace ZYLGeneratorTest
