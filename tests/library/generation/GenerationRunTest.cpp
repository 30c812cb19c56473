#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "GenerationTestFixture.h"
#include "ZYLExpectedLog.h"
#include "ZYLTestSupport.h"

namespace fs = std::filesystem;

namespace {

using ZYLTest::ScopedEnv;
using ZYLTest::TempDir;

const std::string kInputFileNameEmpty = "ERROR : The input file name is empty\n";
const std::string kNoInputDirectory = "ERROR : There are not any input directory\n";
const std::string kNoDirectory = "ERROR : The output directory does not exist\n";
const std::string kIndexExists =
    "ERROR : The output file already exists and you have not decided to overwrite it\n";
const std::string kNotFound = "ERROR : Impossible to find the command to execute\n";
const std::string kLaunchFailed = "ERROR : Impossible to launch the command\n";
using ZYLTest::ExpectedLog::kCommandFailed;

// Log rows 1 to 7: the command as the generator gets it; rows 8 to 10: the index made.
using ZYLTest::ExpectedLog::CommandLines;
using ZYLTest::ExpectedLog::CreatedLines;

// Keeps the order and also the empty texts, which one of the tests passes on as arguments.
ZYLListValZYLUnicodeString ListOf(const std::vector<std::string>& texts) {
    ZYLListValZYLUnicodeString list;
    for (const std::string& text : texts) list.Append(Text(text));
    return list;
}

// The order of the members matters: the strings are built from the two temporary directories, and
// the environment from the strings. Destruction runs backwards, so the variables are restored
// before the directories go.
class GenerationRunTest : public GenerationTest {
  protected:
    TempDir work;
    TempDir output;
    const std::string out = output.Str();
    const std::string root = work.Str() + "/root";
    const std::string program = CandidateUnder(root);
    const std::string recordFile = work.Str() + "/record";
    const std::vector<std::string> inputs = {work.Str() + "/in1", work.Str() + "/in2",
                                             work.Str() + "/in3"};
    // How the log shows the three directories when none of them needs quotes: separated by single
    // blanks.
    const std::string inputArgument = inputs[0] + " " + inputs[1] + " " + inputs[2];
    ZYLListValZYLUnicodeString directories = ListOf(inputs);

    ScopedEnv installPath{"ZYLInstallPath", root};
    ScopedEnv record{"ZYL_RECORD_FILE", recordFile};
    // These three switches make the generator fail on purpose. They are unset here, so a value
    // from the surrounding environment cannot change a test that expects success.
    ScopedEnv exitWith{"ZYL_RECORD_EXIT", std::nullopt};
    ScopedEnv noIndex{"ZYL_RECORD_NO_INDEX", std::nullopt};
    ScopedEnv endingSignal{"ZYL_RECORD_SIGNAL", std::nullopt};

    // Puts the recording generator under the root that ZYLInstallPath already names. A test that
    // needs another root overrides the variable for its own scope.
    void SetUp() override {
        GenerationTest::SetUp();
        ZYLTest::MakeInstallRoot(ZYLTest::FromUtf8(root), ZYLTest::RecordingGenerator());
    }

    // The common case with the three plain input directories; the overload below takes any list,
    // null included.
    int Run(bool overwrite, const std::string& outputDirectory, const std::string& fileName) {
        return Run(&directories, overwrite, outputDirectory, fileName);
    }
    int Run(ZYLListValZYLUnicodeString* list, bool overwrite, const std::string& outputDirectory,
            const std::string& fileName) {
        ZYLHost::ClearCaptured();
        // An old record would look like a new start of the generator. With it removed, an empty
        // Recorded() means that this very run started nothing.
        fs::remove(ZYLTest::FromUtf8(recordFile));
        return ZYLVmoGenerateIdxBatchMain(list, overwrite, Text(outputDirectory), Text(fileName));
    }
    // The generator's arguments, argv[0] included; empty when it did not run.
    std::vector<std::string> Recorded() const {
        return ZYLTest::ReadRecordedArguments(ZYLTest::FromUtf8(recordFile));
    }
    // An index that is absent reads as empty text, which the tests use to show that none was
    // written.
    std::string Index(const std::string& name = "idx") const {
        return ZYLTest::ReadFile(output.Path() / (name + ".ZYLNxoIdx"));
    }
};

TEST_F(GenerationRunTest, StartsTheGeneratorAndReportsTheIndex) {
    // A copy to compare with afterwards: the run has to leave the caller's list as it was.
    const ZYLListValZYLUnicodeString before = directories;
    EXPECT_EQ(Run(false, out, "idx"), 0);

    const std::string outputPath = out + "\\idx";
    // The log shows the output path in quotes, which are always put around it, whereas the
    // recorded arguments below have none, since they are removed when the command line is split.
    EXPECT_EQ(Log(), CommandLines(program, "\"" + outputPath + "\"", inputArgument) +
                         CreatedLines(outputPath));
    const std::vector<std::string> expected = {program, outputPath, inputs[0], inputs[1],
                                               inputs[2]};
    EXPECT_EQ(Recorded(), expected);
    EXPECT_EQ(Index(), "recorded\n");
    EXPECT_TRUE(directories == before);
}

TEST_F(GenerationRunTest, EmptyNamesAnswerOneBeforeTheTargetCheck) {
    // The last pair has a directory that does not exist, which alone would give 3. The answer 1
    // shows that the empty name is noticed first. An empty directory gives the same log line as an
    // empty name.
    const std::pair<std::string, std::string> cases[] = {
        {"", "idx"}, {out, ""}, {"", ""}, {out + "/missing", ""}};
    for (const auto& [directory, name] : cases) {
        SCOPED_TRACE(directory + " | " + name);
        EXPECT_EQ(Run(true, directory, name), 1);
        EXPECT_EQ(Log(), kInputFileNameEmpty);
    }
    EXPECT_TRUE(Recorded().empty());
}

TEST_F(GenerationRunTest, MissingDirectoryListAnswersTwoBeforeTheNames) {
    ZYLListValZYLUnicodeString empty;
    // A null list and an empty one are answered alike. The cast gives both elements of the braced
    // list the same pointer type.
    for (ZYLListValZYLUnicodeString* list :
         {static_cast<ZYLListValZYLUnicodeString*>(nullptr), &empty}) {
        // The empty names would give 1 on their own, so the 2 shows that the list is looked at
        // before them.
        EXPECT_EQ(Run(list, false, "", ""), 2);
        EXPECT_EQ(Log(), kNoInputDirectory);
        EXPECT_EQ(Run(list, false, out, "idx"), 2);
        EXPECT_EQ(Log(), kNoInputDirectory);
    }
    EXPECT_TRUE(Recorded().empty());
}

TEST_F(GenerationRunTest, FailedTargetCheckAnswersTargetCodePlusTwo) {
    // A plain file, which one case names as the output directory.
    ZYLTest::WriteFile(output.Path() / "file", "x");
    ZYLTest::WriteFile(output.Path() / "idx.ZYLNxoIdx", "old");
    struct Case {
        std::string directory;
        std::string name;
        int code;
        std::string log;
    };
    // The target check answers 1 for a directory that is missing or is a file, and 4 for an index
    // that may not be overwritten; with 2 added these become 3 and 6.
    const Case cases[] = {
        {out + "/missing", "idx", 3, kNoDirectory},
        {out + "\\file", "idx", 3, kNoDirectory},
        {out, "sub\\idx", 3, kNoDirectory},
        {out, "idx", 6, kIndexExists},
    };
    // Without install paths a lookup would add its own line: the target is checked first.
    ScopedEnv unset("ZYLInstallPath", std::nullopt);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.directory + " | " + c.name);
        EXPECT_EQ(Run(false, c.directory, c.name), c.code);
        EXPECT_EQ(Log(), c.log);
    }
    EXPECT_TRUE(Recorded().empty());
    // The refused run left the existing index alone.
    EXPECT_EQ(Index(), "old");
}

// The target check's 2 for a protected directory and 5 for a protected index come back as 4 and 7.
TEST_F(GenerationRunTest, WriteProtectedTargetsAnswerFourAndSeven) {
    const fs::path protectedDir = output.Path() / "ro";
    fs::create_directory(protectedDir);
    ZYLTest::MakeReadOnly(protectedDir);
    const fs::path open = output.Path() / "open";
    fs::create_directory(open);
    // Open to everyone, so that in the second run only the index file stands in the way.
    fs::permissions(open, fs::perms::all);
    ZYLTest::WriteFile(open / "idx.ZYLNxoIdx", "old");
    ZYLTest::MakeReadOnly(open / "idx.ZYLNxoIdx");

    const std::string answer = ZYLTest::RunUnprivileged([&] {
        std::string result;
        // Left out where read-only does not protect a directory; the expected text below is
        // shortened in the same way.
        if (kReadOnlyProtectsDirectories) {
            const int protectedDirCode = Run(false, ZYLTest::Utf8(protectedDir), "idx");
            result = std::to_string(protectedDirCode) + "|" + Log();
        }
        // Overwriting has to be allowed here, otherwise the existing index would be reported
        // first, with 6.
        const int protectedIndexCode = Run(true, ZYLTest::Utf8(open), "idx");
        return result + std::to_string(protectedIndexCode) + "|" + Log();
    });
    const std::string protectedIndex = "7|ERROR : The output file is write protected\n";
    EXPECT_EQ(answer, kReadOnlyProtectsDirectories
                          ? "4|ERROR : The output directory is write protected\n" + protectedIndex
                          : protectedIndex);
    EXPECT_TRUE(Recorded().empty());
}

TEST_F(GenerationRunTest, OverwritesAnExistingIndexWhenAsked) {
    ZYLTest::WriteFile(output.Path() / "idx.ZYLNxoIdx", "old");
    EXPECT_EQ(Run(true, out, "idx"), 0);
    // The old content is gone completely, replaced by what the generator wrote.
    EXPECT_EQ(Index(), "recorded\n");
}

TEST_F(GenerationRunTest, MissingGeneratorAnswersEight) {
    {
        // Limited to this block, so the install path is set again before the loop below overrides
        // it. An unset variable adds a log line of its own that a variable without usable roots
        // does not.
        ScopedEnv unset("ZYLInstallPath", std::nullopt);
        EXPECT_EQ(Run(false, out, "idx"), 8);
        EXPECT_EQ(Log(), "ERROR : Impossible to get install paths\n" + kNotFound);
    }
    // Empty entries name no root: a path of them only is a lookup that finds nothing.
    for (const std::string& value :
         {work.Str() + "/empty;" + out, std::string(""), std::string(";"), std::string(";;")}) {
        SCOPED_TRACE("[" + value + "]");
        // The first value names two roots without a generator: one that does not exist, and the
        // output directory, which has no code/bin.
        ScopedEnv roots("ZYLInstallPath", value);
        EXPECT_EQ(Run(false, out, "idx"), 8);
        EXPECT_EQ(Log(), kNotFound);
        EXPECT_TRUE(Recorded().empty());
    }
}

TEST_F(GenerationRunTest, GeneratorThatCannotStartAnswersNine) {
    const std::string plain = work.Str() + "/plain";
    // The file has the right name in the right place, so the lookup accepts it, but its content
    // cannot be started. That separates code 9 from code 8.
    fs::create_directories(ZYLTest::FromUtf8(plain) / "code" / "bin");
    ZYLTest::WriteFile(ZYLTest::FromUtf8(plain) / "code" / "bin" / "ZYLVmoGenerateIdx.exe",
                       "not a program\n");
    ScopedEnv notExecutable("ZYLInstallPath", plain);

    EXPECT_EQ(Run(false, out, "idx"), 9);
    // The command is logged before the start is tried, so its lines come ahead of the error.
    EXPECT_EQ(Log(), CommandLines(CandidateUnder(plain), "\"" + out + "\\idx\"", inputArgument) +
                         kLaunchFailed);
}

TEST_F(GenerationRunTest, GeneratorThatFailsAnswersTen) {
    struct Case {
        const char* variable;
        const char* value;
    };
    // A generator fails here by a non-zero exit code, by ending normally without writing an index,
    // or by being ended by a signal; the last is tried only outside Windows.
    const Case cases[] = {
        {"ZYL_RECORD_EXIT", "3"},
        {"ZYL_RECORD_NO_INDEX", "1"},
#if !defined(_WIN32)
        {"ZYL_RECORD_SIGNAL", "9"},
#endif
    };
    const std::string commandLines = CommandLines(program, "\"" + out + "\\idx\"", inputArgument);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable);
        // Overwriting is off, so an index left by an earlier case would stop the run with 6 before
        // the generator starts.
        fs::remove(output.Path() / "idx.ZYLNxoIdx");
        // Lives for one round only, so each case meets just its own kind of failure.
        ScopedEnv failure(c.variable, c.value);
        EXPECT_EQ(Run(false, out, "idx"), 10);
        EXPECT_EQ(Log(), commandLines + kCommandFailed);
        // The program, the output path and the three directories.
        EXPECT_EQ(Recorded().size(), 5u);  // it did run
    }
}

// What stands beside ZYLVmoGenerateIdx.exe under the extensionless name changes nothing: the
// program that starts is the one that the lookup checked, or none when there is no ".exe".
TEST_F(GenerationRunTest, TheProgramThatRunsIsTheOneTheLookupChecked) {
    const fs::path bin = ZYLTest::FromUtf8(root) / "code" / "bin";
    const fs::path extensionless = bin / "ZYLVmoGenerateIdx";
    // The planted scripts create this file when they run, so its absence shows that neither was
    // started.
    const fs::path marker = work.Path() / "impostor-ran";
    struct Case {
        const char* name;
        std::function<void()> plant;
        bool withExe;
    };
    const Case cases[] = {
        {"another program", [&] { fs::copy_file(ZYLTest::RealGenerator(), extensionless); }, true},
        {"a directory", [&] { fs::create_directory(extensionless); }, true},
#if !defined(_WIN32)
        {"an executable script",
         [&] {
             ZYLTest::WriteFile(extensionless, "#!/bin/sh\ntouch '" + marker.string() + "'\n");
             fs::permissions(extensionless, fs::perms::owner_all);
         },
         true},
        {"only an executable script",
         [&] {
             ZYLTest::WriteFile(extensionless, "#!/bin/sh\ntouch '" + marker.string() + "'\n");
             fs::permissions(extensionless, fs::perms::owner_all);
         },
         false},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case with an empty bin, so that nothing planted earlier remains. The plant
        // step has to come after this.
        fs::remove_all(bin);
        fs::create_directories(bin);
        if (c.withExe) fs::copy_file(ZYLTest::RecordingGenerator(), bin / "ZYLVmoGenerateIdx.exe");
        c.plant();
        // Overwriting is on, so an old index would not stop the run, but it could pass for a new
        // one in the check of its content below.
        fs::remove(output.Path() / "idx.ZYLNxoIdx");
        // Without the .exe the lookup finds nothing and answers 8, even though an executable of
        // the bare name is there.
        EXPECT_EQ(Run(true, out, "idx"), c.withExe ? 0 : 8);
        // Only the recording generator records its arguments and writes this index.
        EXPECT_EQ(Recorded().size(), c.withExe ? 5u : 0u);
        EXPECT_EQ(Index(), c.withExe ? "recorded\n" : "");
        EXPECT_FALSE(fs::exists(marker));
    }
}

// A directory where the index would be passes the check; the generator then cannot write it.
TEST_F(GenerationRunTest, DirectoryInPlaceOfTheIndexEndsAsAFailedCommand) {
    // The target check takes a directory of that name for no index, so the run goes on without
    // overwriting and fails only at the generator, with 10 instead of 6.
    fs::create_directory(output.Path() / "idx.ZYLNxoIdx");
    EXPECT_EQ(Run(false, out, "idx"), 10);
    EXPECT_EQ(Log(), CommandLines(program, "\"" + out + "\\idx\"", inputArgument) + kCommandFailed);
}

TEST_F(GenerationRunTest, OutputPathIsJoinedWithoutNormalising) {
    // A trailing backslash on the directory doubles the separator in the output path.
    const std::string doubled = out + "\\\\idx";
    EXPECT_EQ(Run(false, out + "\\", "idx"), 0);
    EXPECT_EQ(Log(),
              CommandLines(program, "\"" + doubled + "\"", inputArgument) + CreatedLines(doubled));
    // Element 0 is the program and element 1 the output path, which arrives with both backslashes.
    EXPECT_EQ(Recorded().at(1), doubled);
    // The doubled separator still leads to the index in the same directory.
    EXPECT_EQ(Index(), "recorded\n");

    // A file name sub\idx puts the index into the subdirectory.
    fs::create_directory(output.Path() / "sub");
    EXPECT_EQ(Run(false, out, "sub\\idx"), 0);
    EXPECT_EQ(Log(), CommandLines(program, "\"" + out + "\\sub\\idx\"", inputArgument) +
                         CreatedLines(out + "\\sub\\idx"));
    EXPECT_EQ(ZYLTest::ReadFile(output.Path() / "sub" / "idx.ZYLNxoIdx"), "recorded\n");
}

TEST_F(GenerationRunTest, EveryDirectoryArrivesWhole) {
    // Each text would be split, merged with a neighbour or lost if it were passed on as it is,
    // apart from the last, which ends in a backslash but needs no quotes.
    const std::vector<std::string> awkward = {work.Str() + "/with blank",
                                              work.Str() + "/with\"quote",
                                              work.Str() + "/tab\there",
                                              "",
                                              work.Str() + "/blank and backslash\\",
                                              work.Str() + "\\plain\\"};
    ZYLListValZYLUnicodeString list = ListOf(awkward);
    EXPECT_EQ(Run(&list, false, out, "idx"), 0);

    // The arguments must equal the original texts one to one, with the empty directory still an
    // argument of its own.
    std::vector<std::string> expected = {program, out + "\\idx"};
    expected.insert(expected.end(), awkward.begin(), awkward.end());
    EXPECT_EQ(Recorded(), expected);
    // Five of the six are quoted. The inner quote gets a backslash, the empty text becomes a pair
    // of quotes, and the backslash before a closing quote is doubled. The last one stays bare, so
    // its final backslash stays single.
    const std::string directoryArgument = "\"" + work.Str() + "/with blank\" \"" + work.Str() +
                                          "/with\\\"quote\" \"" + work.Str() +
                                          "/tab\there\" \"\" \"" + work.Str() +
                                          "/blank and backslash\\\\\" " + work.Str() + "\\plain\\";
    EXPECT_EQ(Log(), CommandLines(program, "\"" + out + "\\idx\"", directoryArgument) +
                         CreatedLines(out + "\\idx"));
}

TEST_F(GenerationRunTest, OutputFileNameCannotAddAnArgument) {
    // A trailing backslash would escape the closing quote if it were not doubled.
    fs::create_directory(output.Path() / "idx");
    // The directory idx has to exist, because the last backslash splits the target and makes
    // out\idx the directory that is checked.
    EXPECT_EQ(Run(false, out, "idx\\"), 0);
    const std::vector<std::string> trailing = {program, out + "\\idx\\", inputs[0], inputs[1],
                                               inputs[2]};
    EXPECT_EQ(Recorded(), trailing);
    // In the log the final backslash is doubled before the closing quote; the recorded argument
    // above has just one.
    EXPECT_EQ(Log(), CommandLines(program, "\"" + out + "\\idx\\\\\"", inputArgument) +
                         CreatedLines(out + "\\idx\\"));

    // A quote in the name is escaped, so the blank after it stays inside the output path.
    const int code = Run(false, out, "a\" b");
    // Five arguments again: without the escape, the quote in the name would end the quoted part
    // and the b would arrive as an extra argument.
    const std::vector<std::string> quote = {program, out + "\\a\" b", inputs[0], inputs[1],
                                            inputs[2]};
    EXPECT_EQ(Recorded(), quote);
#if !defined(_WIN32)
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Log(), CommandLines(program, "\"" + out + "\\a\\\" b\"", inputArgument) +
                         CreatedLines(out + "\\a\" b"));
#else
    (void)code;  // Windows file names cannot hold a quote: the generator writes nothing there
#endif
}

TEST_F(GenerationRunTest, InstallRootWithABlankStillPassesTheArguments) {
    // The blank is in the program's own path, so the first part of the command line needs quotes
    // too; otherwise the path would break at install.
    const std::string spaced = work.Str() + "/install root";
    ZYLTest::MakeInstallRoot(ZYLTest::FromUtf8(spaced), ZYLTest::RecordingGenerator());
    ScopedEnv roots("ZYLInstallPath", spaced);

    EXPECT_EQ(Run(false, out, "idx"), 0);
    // The generator sees its own path whole and without quotes, and the arguments behind it keep
    // their places.
    const std::vector<std::string> expected = {CandidateUnder(spaced), out + "\\idx", inputs[0],
                                               inputs[1], inputs[2]};
    EXPECT_EQ(Recorded(), expected);
    // The program is quoted only because of the blank; in the other tests the same place in the
    // log shows it bare.
    EXPECT_EQ(Log(), CommandLines("\"" + CandidateUnder(spaced) + "\"", "\"" + out + "\\idx\"",
                                  inputArgument) +
                         CreatedLines(out + "\\idx"));
}

}  // namespace
