// Many jobs one after the other in one ZYLBatch process (its --repeat option): the host's resident
// memory and open descriptors after the last thousand jobs are those after the first thousand, and
// no child is ever left behind. The recording generator of every job waits for this test (its
// handshake), so that each measurement is taken at the same point of a job: the job's generator
// running, the host waiting for it. ZYL_LOAD_JOBS sets the number of jobs (2,000 unless told;
// 400 in a sanitized build). On Windows, where neither /proc nor the handshake exists, a bounded
// number of jobs (200 unless told) must all succeed and leave nothing behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "ReliabilityJob.h"
#include "ZYLChildProcess.h"

#if !defined(_WIN32)
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#endif

namespace ZYLReliability {
namespace {

// How many times a run line holds the success line.
std::size_t Successes(const std::string& logText) {
    return ZYLTest::Count(logText, ZYLTest::ExpectedLog::kCreatedSuffix);
}

// The lines around the first error of a log, so that a run in which one job of many failed says
// which step it was.
std::string AroundTheFirstError(const std::string& logText) {
    const std::size_t at = logText.find("ERROR : ");
    if (at == std::string::npos) return "";
    const std::size_t from = at > 600 ? at - 600 : 0;
    return "\n... " + logText.substr(from, 900);
}

// ZYL_LOAD_JOBS, or fallback when it is not a count of two or more.
long JobCount(long fallback) {
    const char* text = std::getenv("ZYL_LOAD_JOBS");
    const long count = text ? std::atol(text) : 0;
    return count >= 2 ? count : fallback;
}

std::string ExpectedStates(long jobs) {
    std::string states;
    for (long i = 0; i < jobs; ++i) states += "1\n100\n";
    return states;
}

// The shared tree, with the log and the state file of the load.
struct LoadTree : RecordingJobTree {
    const fs::path log = temp.Path() / "load.log";
    const fs::path states = temp.Path() / "load.states";
};

#if defined(_WIN32)

TEST(HostLoad, ManyJobsInOneHostProcessAllSucceedAndLeaveNothingBehind) {
    const long jobs = JobCount(200);
    LoadTree tree;
    const fs::path &temp = tree.temp.Path(), &input = tree.input, &output = tree.output;
    const fs::path &jobFile = tree.jobFile, &log = tree.log, &states = tree.states;
    const std::vector<std::string> before = Names(temp);

    const ZYLTest::ProgramRun host =
        ZYLTest::RunProgram(ZYLTest::RunnableBuildPath(ZYL_BATCH_PROGRAM),
                            {"run", ZYLTest::Utf8(jobFile), "--repeat", std::to_string(jobs),
                             "--log", ZYLTest::Utf8(log), "--state", ZYLTest::Utf8(states)});

    EXPECT_EQ(host.exitStatus, 0) << host.out << host.err;
    EXPECT_EQ(ZYLTest::ReadFile(states), ExpectedStates(jobs));
    const std::string logText = ZYLTest::ReadFile(log);
    EXPECT_EQ(Successes(logText), static_cast<std::size_t>(jobs)) << AroundTheFirstError(logText);
    // The index, and nothing beside it or anywhere else in the tree but the log and the states.
    EXPECT_EQ(Names(output), std::vector<std::string>{"idx.ZYLNxoIdx"});
    std::vector<std::string> after = before;
    after.insert(after.end(), {"load.log", "load.states"});
    std::sort(after.begin(), after.end());
    EXPECT_EQ(Names(temp), after);
    EXPECT_EQ(Names(input), std::vector<std::string>{});
    RecordProperty("jobs", static_cast<int>(jobs));
}

#else

// What the host holds at one moment.
struct HostSample {
    long residentKiB = 0;
    int descriptors = 0;
    int children = 0;
    int zombies = 0;
};

// What can be read of the file: a process that ends meanwhile fails the read of its /proc entry
// (ESRCH), which the stream takes as the end rather than throwing out of the test.
std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

long ResidentKiB(pid_t pid) {
    const std::string status = ReadText("/proc/" + std::to_string(pid) + "/status");
    const std::size_t at = status.find("VmRSS:");
    return at == std::string::npos ? -1 : std::atol(status.c_str() + at + 6);
}

int Descriptors(pid_t pid) {
    int count = 0;
    if (DIR* fds = opendir(("/proc/" + std::to_string(pid) + "/fd").c_str())) {
        while (dirent* entry = readdir(fds)) {
            if (entry->d_name[0] != '.') ++count;
        }
        closedir(fds);
    }
    return count;
}

HostSample Sample(pid_t host) {
    HostSample sample;
    sample.residentKiB = ResidentKiB(host);
    sample.descriptors = Descriptors(host);
    // Every process whose parent is the host, from the fields after the command name.
    DIR* proc = opendir("/proc");
    while (dirent* entry = proc ? readdir(proc) : nullptr) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9') continue;
        const std::string stat = ReadText(std::string("/proc/") + entry->d_name + "/stat");
        const std::size_t end = stat.rfind(')');
        if (end == std::string::npos) continue;
        char state = 0;
        long parent = 0;
        std::istringstream fields(stat.substr(end + 1));
        fields >> state >> parent;
        if (parent != host) continue;
        ++sample.children;
        if (state == 'Z') ++sample.zombies;
    }
    if (proc) closedir(proc);
    return sample;
}

long JobCount() {
#if defined(ZYL_SANITIZED)
    // Every sanitized generator takes long to start; the memory is not compared there anyway.
    return JobCount(400);
#else
    return JobCount(2000);
#endif
}

// Waits until the generator of the next job says it runs; false when the host ended instead.
bool NextGeneratorRuns(int ready, pid_t host) {
    for (;;) {
        pollfd waiting{ready, POLLIN, 0};
        if (poll(&waiting, 1, 1000) == 1) {
            char byte = 0;
            return read(ready, &byte, 1) == 1;
        }
        int status = 0;
        if (waitpid(host, &status, WNOHANG) == host) return false;
    }
}

TEST(HostLoad, ManyJobsInOneHostProcessLeaveNothingBehind) {
    const long jobs = JobCount();
    const long first = std::min(1000L, jobs / 2);

    LoadTree tree;
    const fs::path& temp = tree.temp.Path();
    const std::string handshake = (temp / "handshake").string();
    ASSERT_EQ(mkfifo((handshake + ".ready").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((handshake + ".go").c_str(), 0600), 0);
    tree.env.Set("ZYL_RECORD_HANDSHAKE", handshake);
    // Open for reading and writing: neither side ever waits for the other to open.
    const int ready = open((handshake + ".ready").c_str(), O_RDWR | O_CLOEXEC);
    const int go = open((handshake + ".go").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(ready, 0);
    ASSERT_GE(go, 0);

    const fs::path &jobFile = tree.jobFile, &log = tree.log, &states = tree.states;

    // Whatever the host leaves behind when it ends becomes this process's child.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const pid_t host =
        ZYLTest::StartProgram(ZYLTest::RunnableBuildPath(ZYL_BATCH_PROGRAM),
                              {"run", jobFile.string(), "--repeat", std::to_string(jobs), "--log",
                               log.string(), "--state", states.string()},
                              temp / "host.out");
    ASSERT_GT(host, 0);

    std::map<long, HostSample> samples;
    long job = 0;
    while (job < jobs && NextGeneratorRuns(ready, host)) {
        ++job;
        if (job == first || job == jobs || job % 1000 == 0) samples[job] = Sample(host);
        ASSERT_EQ(write(go, "g", 1), 1);
    }
    const int status = ZYLTest::WaitForProgram(host);
    int orphan = 0;
    const pid_t leftover = waitpid(-1, &orphan, WNOHANG);
    const int leftoverError = errno;
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    close(ready);
    close(go);

    ASSERT_EQ(job, jobs) << ZYLTest::ReadFile(temp / "host.out");
    EXPECT_EQ(status, 0) << ZYLTest::ReadFile(temp / "host.out");
    EXPECT_TRUE(leftover == -1 && leftoverError == ECHILD) << "a process outlived the host";

    // Each job published 1 and 100, and its log ends with the success line.
    EXPECT_EQ(ZYLTest::ReadFile(states), ExpectedStates(jobs));
    const std::string logText = ZYLTest::ReadFile(log);
    EXPECT_EQ(Successes(logText), static_cast<std::size_t>(jobs)) << AroundTheFirstError(logText);

    for (const auto& [count, sample] : samples) {
        SCOPED_TRACE("after " + std::to_string(count) + " jobs");
        std::printf("after %6ld jobs: VmRSS %6ld KiB, %d descriptors, %d children, %d zombies\n",
                    count, sample.residentKiB, sample.descriptors, sample.children, sample.zombies);
        // Only the running job's generator, alive.
        EXPECT_EQ(sample.children, 1);
        EXPECT_EQ(sample.zombies, 0);
    }
    const HostSample& early = samples.at(first);
    const HostSample& late = samples.at(jobs);
    EXPECT_EQ(late.descriptors, early.descriptors);
#if !defined(ZYL_SANITIZED)
    // A fixed slack for the allocator's own bookkeeping; the jobs themselves keep nothing.
    const long kSlackKiB = 256;
    EXPECT_LE(late.residentKiB, early.residentKiB + kSlackKiB);
#endif
    RecordProperty("jobs", static_cast<int>(jobs));
    RecordProperty("rss_kib_first", static_cast<int>(early.residentKiB));
    RecordProperty("rss_kib_last", static_cast<int>(late.residentKiB));
    RecordProperty("fds_first", early.descriptors);
    RecordProperty("fds_last", late.descriptors);
}

#endif

}  // namespace
}  // namespace ZYLReliability
