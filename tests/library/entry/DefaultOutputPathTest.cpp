// The output directory "default": ComputeDefaultOutputPath's answers, and how batchmain uses them.
#include <string>
#include <vector>

#include "EntryTestJob.h"
#include "ZYLVmoGenerateIdxBatch.h"

namespace ZYLEntryTest {
namespace {

using ZYLHost::BatchSetup;
using ZYLHost::KnowledgePathsAnswer;

// The answer is true when the services succeed or when the first listed entry is non-empty, so a
// failure code of -1 with D:\Kn still counts. The path is overwritten whenever an entry is listed,
// even an empty one, and keeps its old text when none is.
TEST(ComputeDefaultOutputPath, TakesTheFirstKnowledgePathAndSucceedsOnAnyNonEmptyOne) {
    struct Case {
        const char* name;
        KnowledgePathsAnswer knowledge;
        std::string path;
        bool answer;
    };
    const std::vector<Case> cases = {
        {"success, no entry", {0, {}}, "before", true},
        {"success, first entry", {0, {"D:\\Kn", "E:\\Other"}}, "D:\\Kn", true},
        {"success, first entry empty", {0, {"", "E:\\Other"}}, "", true},
        {"failure, no entry", {-1, {}}, "before", false},
        {"failure, first entry", {-1, {"D:\\Kn"}}, "D:\\Kn", true},
        {"failure, first entry empty", {5, {""}}, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BatchSetup setup;
        setup.knowledgePaths = c.knowledge;
        ZYLHost::ScopedJob job(setup);
        // The starting text is a sentinel: reading it back shows that nothing was assigned, which
        // an empty start could not tell apart from an empty first entry.
        ZYLUnicodeString path("before");

        EXPECT_EQ(ComputeDefaultOutputPath(path), c.answer);
        EXPECT_EQ(path.Utf8(), c.path);
    }
}

class DefaultOutputDirectory : public EntryJobTest {};

// When the services list nothing but succeed, the job goes on with the literal text as a directory
// name. Later entries do not matter: m_output stands second in the first case and is not used.
TEST_F(DefaultOutputDirectory, OnlyTheExactTextDefaultAsksTheKnowledgeServices) {
    const std::string knowledge = MakeDirectory("knowledge");
    struct Case {
        const char* name;
        std::string outputDirectory;
        KnowledgePathsAnswer knowledge;
        std::string usedDirectory;
    };
    const std::vector<Case> cases = {
        {"default, first knowledge path", "default", {0, {knowledge, m_output}}, knowledge},
        {"default, a knowledge path despite a failure", "default", {-1, {knowledge}}, knowledge},
        {"default, nothing listed", "default", {0, {}}, "default"},
        // A failing answer shows that the services were not asked.
        {"default with a separator is a directory", "default\\", {-1, {}}, "default"},
        {"another case is a directory", "Default", {-1, {}}, "Default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BatchSetup setup = BaseSetup();
        (*setup.input)["InputOverwrite"] = "1";
        (*setup.output)["OutputDirectory"] = c.outputDirectory;
        setup.knowledgePaths = c.knowledge;

        const JobOutcome outcome = RunBatchMain(setup);

        EXPECT_NE(outcome.log.find(kSectionEnd + OutputSection(c.usedDirectory, "idx")),
                  std::string::npos)
            << outcome.log;
        // Only the knowledge directory was created beforehand. The cases that end up with the
        // relative names default or Default answer -1, yet still report both states.
        EXPECT_EQ(outcome.answer, c.usedDirectory == knowledge ? 0 : -1);
        EXPECT_EQ(outcome.states, (std::vector<int>{1, 100}));
    }
    EXPECT_TRUE(fs::exists(m_temp.Path() / "knowledge" / "idx.ZYLNxoIdx"));
}

}  // namespace
}  // namespace ZYLEntryTest
