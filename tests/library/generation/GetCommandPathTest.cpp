#include <filesystem>
#include <optional>
#include <string>

#include "GenerationTestFixture.h"
#include "ZYLTestSupport.h"

namespace fs = std::filesystem;

namespace {

using ZYLTest::ScopedEnv;
using ZYLTest::TempDir;

class GetCommandPathTest : public GenerationTest {
  protected:
    // Answers whether the generator was found, with commandPath starting as "untouched".
    bool Lookup(const std::optional<std::string>& installPath) {
        ScopedEnv env("ZYLInstallPath", installPath);
        commandPath = "untouched";
        return GetCommandPath(commandPath);
    }
    std::string Found() const { return commandPath.CastToCharPtr(); }

    ZYLUnicodeString commandPath;
    TempDir dir;
    const std::string withGenerator = dir.Str() + "/with";
    const std::string without = dir.Str() + "/without";
    const std::string withToo = dir.Str() + "/with-too";

    void SetUp() override {
        GenerationTest::SetUp();
        ZYLTest::MakeInstallRoot(ZYLTest::FromUtf8(withGenerator), ZYLTest::RecordingGenerator());
        ZYLTest::MakeInstallRoot(ZYLTest::FromUtf8(withToo), ZYLTest::RecordingGenerator());
        fs::create_directories(ZYLTest::FromUtf8(without) / "code" / "bin");
    }
};

TEST_F(GetCommandPathTest, UnsetInstallPathLogsAndLeavesThePathAlone) {
    EXPECT_FALSE(Lookup(std::nullopt));
    EXPECT_EQ(Found(), "untouched");
    EXPECT_EQ(Log(), "ERROR : Impossible to get install paths\n");
}

TEST_F(GetCommandPathTest, FirstRootHoldingTheGeneratorWins) {
    EXPECT_TRUE(Lookup(withGenerator + ";" + withToo));
    EXPECT_EQ(Found(), CandidateUnder(withGenerator));

    EXPECT_TRUE(Lookup(without + ";" + withToo + ";" + withGenerator));
    EXPECT_EQ(Found(), CandidateUnder(withToo));

    // Empty entries are skipped, and do not stop the walk.
    EXPECT_TRUE(Lookup(";;" + withGenerator));
    EXPECT_EQ(Found(), CandidateUnder(withGenerator));
    EXPECT_EQ(Log(), "");
}

TEST_F(GetCommandPathTest, TrailingSeparatorIsKeptAndNotDoubled) {
    EXPECT_TRUE(Lookup(without + ";" + withGenerator + "\\"));
    EXPECT_EQ(Found(), withGenerator + "\\code\\bin\\ZYLVmoGenerateIdx");

    // A slash counts as a separator as well, and is not converted.
    EXPECT_TRUE(Lookup(withGenerator + "/"));
    EXPECT_EQ(Found(), withGenerator + "/code\\bin\\ZYLVmoGenerateIdx");
}

// An empty entry names no root: its candidate would be "\code\bin\..." at the root of the
// current drive, so it is never tried, and a path of empty entries only tries nothing.
TEST_F(GetCommandPathTest, FailedLookupLeavesTheLastCandidateTried) {
    struct Case {
        std::string installPath;
        std::string lastCandidate;
    };
    const Case cases[] = {
        {without, CandidateUnder(without)},
        {without + ";", CandidateUnder(without)},
        {without + ";;", CandidateUnder(without)},
        {";" + without, CandidateUnder(without)},
        {without + "\\", without + "\\code\\bin\\ZYLVmoGenerateIdx"},
        {"", "untouched"},
        {";", "untouched"},
        {";;;", "untouched"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.installPath);
        EXPECT_FALSE(Lookup(c.installPath));
        EXPECT_EQ(Found(), c.lastCandidate);
    }
    EXPECT_EQ(Log(), "");  // the lookup's caller reports a failed walk
}

TEST_F(GetCommandPathTest, OnlyARegularFileIsAGenerator) {
    fs::create_directories(ZYLTest::FromUtf8(without) / "code" / "bin" / "ZYLVmoGenerateIdx.exe");
    const std::string notExecutable = dir.Str() + "/plain";
    fs::create_directories(ZYLTest::FromUtf8(notExecutable) / "code" / "bin");
    ZYLTest::WriteFile(ZYLTest::FromUtf8(notExecutable) / "code" / "bin" / "ZYLVmoGenerateIdx.exe",
                       "");

    // A directory of that name is skipped; a file is found whatever its access rights.
    EXPECT_TRUE(Lookup(without + ";" + notExecutable + ";" + withGenerator));
    EXPECT_EQ(Found(), CandidateUnder(notExecutable));

    // The file tested carries ".exe"; one without it is no generator.
    const std::string bare = dir.Str() + "/bare";
    fs::create_directories(ZYLTest::FromUtf8(bare) / "code" / "bin");
    ZYLTest::WriteFile(ZYLTest::FromUtf8(bare) / "code" / "bin" / "ZYLVmoGenerateIdx", "");
    EXPECT_FALSE(Lookup(bare));
}

}  // namespace
