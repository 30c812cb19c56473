/*
 * Checks whether an index may be written to a target path, by the code and the log line that
 * FileAndOverwritingInfo gives. The target is a directory, a separator and a file name without
 * extension; the index on disk is that name with .ZYLNxoIdx added. The tests build a directory in
 * the state wanted, clear the captured log, call the check and compare both answers. Write
 * protection is tested through RunUnprivileged, because a privileged user can write in spite of
 * the permissions.
 */
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "GenerationTestFixture.h"
#include "ZYLTestSupport.h"

namespace fs = std::filesystem;

namespace {

using ZYLTest::TempDir;

const std::string kNameEmpty = "ERROR : The output file name is empty\n";
const std::string kDirectoryEmpty = "ERROR : The output directory is empty\n";
const std::string kNoDirectory = "ERROR : The output directory does not exist\n";
const std::string kDirectoryProtected = "ERROR : The output directory is write protected\n";
const std::string kIndexExists =
    "ERROR : The output file already exists and you have not decided to overwrite it\n";
const std::string kIndexProtected = "ERROR : The output file is write protected\n";

class FileAndOverwritingInfoTest : public GenerationTest {};

// Targets that fail on their text or on a directory that is not there. A bare name has no
// directory part, while a separator at the very start gives code 3, with the same log line as a
// missing directory under code 1.
TEST_F(FileAndOverwritingInfoTest, PathsWithoutUsableDirectoryPart) {
    struct Case {
        std::string target;
        int code;
        std::string log;
    };
    const std::vector<Case> cases = {
        {"", 1, kNameEmpty},
        {"idx", 1, kDirectoryEmpty},
        {"\\idx", 3, kNoDirectory},
        // A slash separates as a backslash does.
        {"/idx", 3, kNoDirectory},
        {"/no/backslash/idx", 1, kNoDirectory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("[" + c.target + "]");
        // These failures come before any question of overwriting, so both settings must give the
        // same answer.
        for (bool overwrite : {false, true}) {
            // The captured log adds up over calls; without clearing it, the second round would see
            // the first one's line too.
            ZYLHost::ClearCaptured();
            EXPECT_EQ(FileAndOverwritingInfo(Text(c.target), overwrite), c.code);
            EXPECT_EQ(Log(), c.log);
        }
    }
}

// Each case prepares a fresh directory and checks the target given relative to it.
struct TargetCase {
    const char* name;
    // Receives the fresh directory and puts in what the case needs before the check runs.
    std::function<void(const fs::path& dir)> prepare;
    std::string relativeTarget;  // appended to the directory's text
    bool overwrite;
    int code;
    // The whole log expected, empty when the target is accepted.
    std::string log;
};

void NoPreparation(const fs::path&) {}
// The file carries the extension, whereas the targets name only idx.
void WriteIndex(const fs::path& dir) {
    ZYLTest::WriteFile(dir / "idx.ZYLNxoIdx", "old");
}
// A directory under the index's name does not count as an existing index, so the check answers 0
// even without overwriting.
void IndexAsDirectory(const fs::path& dir) {
    fs::create_directory(dir / "idx.ZYLNxoIdx");
}
void OutputDirectoryAsFile(const fs::path& dir) {
    ZYLTest::WriteFile(dir / "out", "x");
}
// The index lies in the parent while the target points into sub. A check that looked in the wrong
// directory would answer 4 instead of 0.
void SubdirectoryOnly(const fs::path& dir) {
    fs::create_directory(dir / "sub");
    ZYLTest::WriteFile(dir / "idx.ZYLNxoIdx", "not the one looked at");
}
void SubdirectoryIndex(const fs::path& dir) {
    fs::create_directory(dir / "sub");
    ZYLTest::WriteFile(dir / "sub" / "idx.ZYLNxoIdx", "old");
}

// Code 1 stands for a missing directory and 4 for an index that may not be overwritten. A missing
// directory is reported whatever the overwrite setting is.
TEST_F(FileAndOverwritingInfoTest, TargetCases) {
    const std::vector<TargetCase> cases = {
        {"no index", NoPreparation, "\\idx", false, 0, ""},
        {"no index, overwrite", NoPreparation, "\\idx", true, 0, ""},
        {"index exists", WriteIndex, "\\idx", false, 4, kIndexExists},
        {"index exists, overwrite", WriteIndex, "\\idx", true, 0, ""},
        {"directory as index", IndexAsDirectory, "\\idx", false, 0, ""},
        {"directory as index, overwrite", IndexAsDirectory, "\\idx", true, 0, ""},
        {"missing directory", NoPreparation, "\\missing\\idx", false, 1, kNoDirectory},
        {"missing directory, overwrite", NoPreparation, "\\missing\\idx", true, 1, kNoDirectory},
        {"file as directory", OutputDirectoryAsFile, "\\out\\idx", false, 1, kNoDirectory},
        // A trailing backslash on the directory: the directory tested keeps it.
        {"doubled separator", WriteIndex, "\\\\idx", false, 4, kIndexExists},
        // The last backslash splits: sub\idx lives in the subdirectory.
        {"sub\\idx missing subdirectory", NoPreparation, "\\sub\\idx", false, 1, kNoDirectory},
        {"sub\\idx", SubdirectoryOnly, "\\sub\\idx", false, 0, ""},
        {"sub\\idx exists", SubdirectoryIndex, "\\sub\\idx", false, 4, kIndexExists},
        // The last separator of either kind splits: sub/idx lives in the subdirectory too.
        {"missing/idx", NoPreparation, "\\missing/idx", false, 1, kNoDirectory},
        {"missing/idx, overwrite", NoPreparation, "\\missing/idx", true, 1, kNoDirectory},
        {"out/idx with out a file", OutputDirectoryAsFile, "\\out/idx", false, 1, kNoDirectory},
        {"sub/idx", SubdirectoryOnly, "\\sub/idx", false, 0, ""},
        {"sub\\nested/idx", SubdirectoryOnly, "\\sub\\nested/idx", false, 1, kNoDirectory},
    };
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory for each case, so that no index or subdirectory is left over from the
        // case before.
        TempDir dir;
        c.prepare(dir.Path());
        ZYLHost::ClearCaptured();
        EXPECT_EQ(FileAndOverwritingInfo(Text(dir.Str() + c.relativeTarget), c.overwrite), c.code);
        EXPECT_EQ(Log(), c.log);
    }
}

TEST_F(FileAndOverwritingInfoTest, CheckChangesNothingOnDisk) {
    TempDir dir;
    WriteIndex(dir.Path());
    // Permission to overwrite must not delete anything yet. The second call still finds the index
    // and answers 4, and its old content is read back below.
    EXPECT_EQ(FileAndOverwritingInfo(Text(dir.Str() + "\\idx"), true), 0);
    EXPECT_EQ(FileAndOverwritingInfo(Text(dir.Str() + "\\idx"), false), 4);
    EXPECT_EQ(ZYLTest::ReadFile(dir.Path() / "idx.ZYLNxoIdx"), "old");
    // Nor may the check leave a file under the bare target name, such as one made to try out
    // writing.
    EXPECT_FALSE(fs::exists(dir.Path() / "idx"));
}

// Each answer is "<code>|<log>" as seen by an unprivileged user.
std::string CheckUnprivileged(const std::string& target, bool overwrite) {
    // Code and log travel back together as one text, since that is what the unprivileged run
    // returns here; an accepted target reads as 0 and a bar with nothing behind it.
    return ZYLTest::RunUnprivileged([&] {
        ZYLHost::ClearCaptured();
        const int code = FileAndOverwritingInfo(Text(target), overwrite);
        return std::to_string(code) + "|" + ZYLHost::CapturedLog();
    });
}

// The directory that really holds the index is checked, however the file name reaches it: open
// is writable for everyone, open/protected is not, open/protected/inner is again.
TEST_F(FileAndOverwritingInfoTest, WriteProtectedDirectory) {
    TempDir dir;
    const fs::path open = dir.Path() / "open";
    const fs::path inner = open / "protected" / "inner";
    // The tree is built completely before its middle directory becomes read-only, because nothing
    // could then be created inside that one without privileges.
    fs::create_directories(inner);
    // Set explicitly, since the permissions of a newly created directory depend on the process's
    // umask.
    fs::permissions(open, fs::perms::all);
    fs::permissions(inner, fs::perms::all);
    ZYLTest::MakeReadOnly(open / "protected");
    // Where read-only does not protect a directory, the same targets have to be accepted.
    const std::string expected = kReadOnlyProtectsDirectories ? "2|" + kDirectoryProtected : "0|";
    // Four ways to the same directory: named directly, through a slash behind the last backslash,
    // and twice by stepping up out of inner. In the third, the part before the last separator is
    // inner\.., which is open/protected.
    for (const std::string& target : {
             ZYLTest::Utf8(open / "protected") + "\\idx",
             ZYLTest::Utf8(open) + "\\protected/idx",
             ZYLTest::Utf8(inner) + "\\../idx",
             ZYLTest::Utf8(inner) + "\\..\\idx",
         }) {
        SCOPED_TRACE(target);
        EXPECT_EQ(CheckUnprivileged(target, false), expected);
        // Overwriting makes no difference when the directory itself cannot be written.
        EXPECT_EQ(CheckUnprivileged(target, true), expected);
    }
    // Writable again below it.
    EXPECT_EQ(CheckUnprivileged(ZYLTest::Utf8(inner) + "\\idx", false), "0|");
}

TEST_F(FileAndOverwritingInfoTest, WriteProtectedIndex) {
    TempDir dir;
    // Writable for everyone, so that only the index file is protected for the unprivileged user.
    const fs::path output = dir.Path() / "out";
    fs::create_directory(output);
    fs::permissions(output, fs::perms::all);
    ZYLTest::WriteFile(output / "idx.ZYLNxoIdx", "old");
    ZYLTest::MakeReadOnly(output / "idx.ZYLNxoIdx");
    const std::string target = ZYLTest::Utf8(output) + "\\idx";
    // The protection of the file is reached only when overwriting is allowed. Without that, the
    // existing index is reported first, with code 4 although the file is also protected.
    EXPECT_EQ(CheckUnprivileged(target, true), "5|" + kIndexProtected);
    EXPECT_EQ(CheckUnprivileged(target, false), "4|" + kIndexExists);
}

}  // namespace
