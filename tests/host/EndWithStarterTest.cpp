// A program of ours asked to end with its starter (ZYL_END_WITH_PARENT) acts only on its starter's
// own request: a wrapper between the starter and the program, one that runs it as a child, does
// not end it, and a value set by hand ends nothing. A starter that is gone still ends it
// (tests/generator/FailureTest.cpp).
#include <gtest/gtest.h>

#if defined(__linux__)
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ZYLChildProcess.h"
#include "ZYLProgramStart.h"
#include "ZYLTestSupport.h"

namespace {

namespace fs = std::filesystem;
using ZYLTest::ScopedEnv;

ZYLTest::ProgramRun Batch(const std::vector<std::string>& args) {
    return ZYLTest::RunProgram(ZYLTest::RunnableBuildPath(ZYL_BATCH_PROGRAM), args);
}

// The id of a process that has ended and was waited for.
pid_t GoneProcess() {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

TEST(EndWithStarter, AValueSetByHandEndsNothing) {
    const std::string gone = std::to_string(GoneProcess());
    const std::string values[] = {
        gone,
        gone + "/",
        "abc",
        "1",
        "",
        std::to_string(getpid()),  // the parent, but not a starter's request
        // A process that runs, but is not the program's parent: a wrapper's starter.
        ZYLSystem::EndWithStarter(getppid()),
        // Processes that are gone, or run with another start time, that no starter of the
        // program could have been: they started after its parent.
        gone + "/1",
        std::to_string(getppid()) + "/1",
        "99999999999999999999/1",
        " 12/3",
    };
    for (const std::string& value : values) {
        SCOPED_TRACE(value);
        const ScopedEnv variable("ZYL_END_WITH_PARENT", value);
        const ZYLTest::ProgramRun run = Batch({"--version"});
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(run.out.rfind("ZYLBatch ", 0), 0u) << run.out;
    }
}

// The generator started through a script that runs it as a child (no exec): the job still
// writes its index, alone and in a batch run's child hosts.
TEST(EndWithStarter, AWrapperThatRunsTheProgramAsAChildDoesNotEndIt) {
    ZYLTest::TempDir dir;
    const fs::path bin = dir.Path() / "root" / "code" / "bin";
    fs::create_directories(bin);
    const fs::path wrapper = bin / "ZYLVmoGenerateIdx.exe";
    ZYLTest::WriteFile(
        wrapper, "#!/bin/sh\n\"" + ZYLTest::RecordingGenerator().string() + "\" \"$@\"\nexit $?\n");
    fs::permissions(wrapper, fs::perms::owner_all);
    fs::create_directories(dir.Path() / "out");
    const ScopedEnv installPath("ZYLInstallPath", (dir.Path() / "root").string());
    const ScopedEnv knowledge("ZYLKnowledgePath", std::nullopt);
    const ScopedEnv scratch("TRV_QST_OUT", std::nullopt);
    std::vector<std::string> jobs;
    for (const char* name : {"a", "b"}) {
        const fs::path job = dir.Path() / (std::string(name) + ".job");
        ZYLTest::WriteFile(job, "[input]\nPathsNumber = 1\nInputDirectories1 = \"" +
                                    (dir.Path() / "root").string() +
                                    "\"\nInputOverwrite = 1\n[output]\nOutputDirectory = \"" +
                                    (dir.Path() / "out").string() + "\"\nOutputFilename = " + name +
                                    "\n");
        jobs.push_back(job.string());
    }
    const ZYLTest::ProgramRun alone = Batch({"run", jobs[0]});
    EXPECT_EQ(alone.exitStatus, 0) << alone.err << alone.out;
    EXPECT_TRUE(fs::exists(dir.Path() / "out" / "a.ZYLNxoIdx"));
    fs::remove(dir.Path() / "out" / "a.ZYLNxoIdx");
    const ZYLTest::ProgramRun batch = Batch({"run", jobs[0], jobs[1], "--jobs", "2"});
    EXPECT_EQ(batch.exitStatus, 0) << batch.err << batch.out;
    EXPECT_TRUE(fs::exists(dir.Path() / "out" / "a.ZYLNxoIdx"));
    EXPECT_TRUE(fs::exists(dir.Path() / "out" / "b.ZYLNxoIdx"));
}

}  // namespace
#endif
