// ZYLBatch run as the program that real schedulers start: a Slurm job array on a one-node cluster
// of this machine (its own munge, controller and node daemon in a directory of the test's own),
// and GNU parallel. The shards' reports together hold every job once, every index is written, and
// an array cancelled halfway and submitted again resumes where it stopped.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "ReportField.h"
#include "ZYLChildProcess.h"
#include "ZYLTestSupport.h"

namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;
using Clock = std::chrono::steady_clock;
using ZYLTest::ReadFile;
using ZYLTest::ScopedEnv;
using ZYLTest::Utf8;

constexpr int kJobs = 9;
constexpr std::chrono::seconds kBound{120};

struct Ran {
    int status = -1;  // -1 when it could not start, did not exit or not within the bound
    std::string output;
};

// Runs a program (no shell) with its output into a file, within a bound.
Ran RunWithin(const std::string& program, const Args& args, const fs::path& output,
              std::chrono::seconds bound = kBound) {
    Ran ran;
    const pid_t pid = ZYLTest::StartProgram(program, args, output);
    int status = 0;
    if (pid > 0 && ZYLTest::WaitWithin(pid, bound, status) && WIFEXITED(status)) {
        ran.status = WEXITSTATUS(status);
    }
    std::error_code error;
    if (fs::exists(output, error)) ran.output = ReadFile(output);
    return ran;
}

bool Installed(const char* program) {
    return access(program, X_OK) == 0;
}

// Waits until done() or the bound passes; answers done().
bool Eventually(const std::function<bool()>& done, std::chrono::seconds bound = kBound) {
    const auto end = Clock::now() + bound;
    while (!done() && Clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return done();
}

using ZYLHostTest::Field;

struct Reports {
    std::map<std::string, std::string> last;  // each job's last line, over every report
    std::map<std::string, int> lines;         // how many lines each job has
    std::vector<std::string> summaries;
};

Reports ReadReports(const fs::path& directory) {
    Reports reports;
    if (!fs::exists(directory)) return reports;
    for (const auto& entry : fs::directory_iterator(directory)) {
        if (entry.path().extension() != ".jsonl") continue;
        std::istringstream text(ReadFile(entry.path()));
        for (std::string line; std::getline(text, line);) {
            if (line.rfind("{\"summary\"", 0) == 0) {
                reports.summaries.push_back(line);
            } else if (line.rfind("{\"job\"", 0) == 0) {
                const std::string job = Field(line, "job");
                reports.last[job] = line;
                ++reports.lines[job];
            }
        }
    }
    return reports;
}

class Scheduler : public testing::Test {
  protected:
    Scheduler() {
        m_root = Utf8(ZYLTest::MakeInstallRoot(Dir() / "root", ZYLTest::RecordingGenerator()));
        m_installPath.emplace("ZYLInstallPath", m_root);
        fs::create_directories(Dir() / "jobs");
        fs::create_directories(Dir() / "out");
        fs::create_directories(Dir() / "reports");
        for (int i = 0; i < kJobs; ++i) {
            const std::string name = "j" + std::to_string(i);
            ZYLTest::WriteFile(Dir() / "jobs" / (name + ".job"),
                               "[input]\nPathsNumber = 1\nInputDirectories1 = \"" + m_root +
                                   "\"\nInputOverwrite = 1\n[output]\nOutputDirectory = \"" +
                                   Utf8(Dir() / "out") + "\"\nOutputFilename = " + name + "\n");
        }
    }

    const fs::path& Dir() const { return m_dir.Path(); }

    std::string Program() const { return ZYLTest::RunnableBuildPath(ZYL_BATCH_PROGRAM).string(); }

    // Every job succeeded once in the union of the reports, and every index is there.
    void ExpectEveryJobDoneOnce(const Reports& reports) {
        EXPECT_EQ(reports.last.size(), static_cast<std::size_t>(kJobs));
        for (const auto& [job, line] : reports.last) {
            EXPECT_EQ(Field(line, "outcome"), "\"succeeded\"") << line;
        }
        for (int i = 0; i < kJobs; ++i) {
            EXPECT_TRUE(fs::exists(Dir() / "out" / ("j" + std::to_string(i) + ".ZYLNxoIdx"))) << i;
        }
    }

    ZYLTest::TempDir m_dir;
    std::string m_root;
    std::optional<ScopedEnv> m_installPath;
    ScopedEnv m_knowledge{"ZYLKnowledgePath", std::nullopt};
    ScopedEnv m_scratch{"TRV_QST_OUT", std::nullopt};
    ScopedEnv m_hold{"ZYL_RECORD_HOLD", std::nullopt};
};

// A one-node Slurm cluster of this machine: munge with its own key and socket, the controller
// and the node daemon on ports of their own, everything in the test's directory. It needs root
// (without systemd or cgroups: the process tracking of /proc, no task plugin, no accounting).
class SlurmArray : public Scheduler {
  protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "the one-node Slurm cluster runs as root";
        for (const char* program :
             {"/usr/sbin/munged", "/usr/sbin/slurmctld", "/usr/sbin/slurmd", "/usr/bin/sbatch",
              "/usr/bin/squeue", "/usr/bin/scancel", "/usr/bin/scontrol", "/usr/bin/sinfo"}) {
            if (!Installed(program)) {
                GTEST_SKIP() << program << " is not installed (slurmctld, slurmd, munge)";
            }
        }
        const fs::path cluster = Dir() / "cluster";
        for (const char* sub : {"munge", "state", "spool", "log"})
            fs::create_directories(cluster / sub);
        fs::permissions(cluster / "munge", fs::perms(0755));
        std::string key(1024, '\0');
        std::random_device random;
        for (char& c : key) c = static_cast<char>(random());
        ZYLTest::WriteFile(cluster / "munge.key", key);
        fs::permissions(cluster / "munge.key", fs::perms(0400));
        const std::string socket = Utf8(cluster / "munge" / "socket");
        const Ran munged =
            RunWithin("/usr/sbin/munged",
                      {"--socket=" + socket, "--key-file=" + Utf8(cluster / "munge.key"),
                       "--pid-file=" + Utf8(cluster / "munged.pid"),
                       "--log-file=" + Utf8(cluster / "log" / "munged.log"),
                       "--seed-file=" + Utf8(cluster / "munge.seed"), "--force"},
                      cluster / "log" / "munged.out", std::chrono::seconds(30));
        if (munged.status != 0) GTEST_SKIP() << "munged did not start: " << munged.output;
        m_daemons.push_back(cluster / "munged.pid");

        // Ports of this test's own, so that two clusters at once do not meet.
        // A cluster's ports stay taken a while after it ended: each cluster of this process has
        // its own pair.
        static int clusters = 0;
        const int port = 20000 + static_cast<int>(getpid() % 2000) * 10 + 2 * (clusters++ % 5);
        char host[256] = {};
        gethostname(host, sizeof host - 1);
        std::string shortName = host;
        shortName = shortName.substr(0, shortName.find('.'));
        const std::string c = Utf8(cluster);
        ZYLTest::WriteFile(
            cluster / "slurm.conf",
            "ClusterName=zyltest\nSlurmctldHost=" + shortName +
                "(127.0.0.1)\n"
                "SlurmctldPort=" +
                std::to_string(port) + "\nSlurmdPort=" + std::to_string(port + 1) +
                "\nSlurmUser=root\nSlurmdUser=root\nAuthType=auth/munge\nCredType=cred/munge\n"
                "AuthInfo=socket=" +
                socket + "\nStateSaveLocation=" + c + "/state\nSlurmdSpoolDir=" + c +
                "/spool\nSlurmctldPidFile=" + c + "/slurmctld.pid\nSlurmdPidFile=" + c +
                "/slurmd.pid\nSlurmctldLogFile=" + c + "/log/slurmctld.log\nSlurmdLogFile=" + c +
                "/log/slurmd.log\n"
                "ProctrackType=proctrack/linuxproc\nTaskPlugin=task/none\n"
                "JobAcctGatherType=jobacct_gather/none\n"
                "AccountingStorageType=accounting_storage/none\n"
                "JobCompType=jobcomp/filetxt\nJobCompLoc=" +
                c +
                "/log/jobcomp.txt\nSelectType=select/cons_tres\n"
                "SchedulerParameters=batch_sched_delay=0\nMpiDefault=none\nReturnToService=2\n"
                // scancel's SIGKILL comes this long after its SIGTERM.
                "KillWait=30\n"
                "NodeName=zylnode NodeAddr=127.0.0.1 CPUs=4 State=UNKNOWN\n"
                "PartitionName=zyl Nodes=zylnode Default=YES MaxTime=INFINITE State=UP\n");
        m_conf.emplace("SLURM_CONF", Utf8(cluster / "slurm.conf"));
        const Ran controller =
            RunWithin("/usr/sbin/slurmctld", {"-i"}, cluster / "log" / "slurmctld.out");
        // The daemon writes its pid file once it runs: read at the end.
        m_daemons.push_back(cluster / "slurmctld.pid");
        const Ran node =
            RunWithin("/usr/sbin/slurmd", {"-N", "zylnode"}, cluster / "log" / "slurmd.out");
        m_daemons.push_back(cluster / "slurmd.pid");
        const bool idle =
            controller.status == 0 && node.status == 0 &&
            Eventually(
                [&] {
                    return Client("sinfo", {"-h", "-o", "%t"}).output.rfind("idle", 0) == 0;
                },
                std::chrono::seconds(60));
        if (!idle) {
            GTEST_SKIP() << "the one-node Slurm cluster did not start: " << controller.output
                         << node.output
                         << ReadIfThere(cluster / "log" / "slurmctld.log").substr(0, 2000);
        }
        m_up = true;
    }

    // Ends what the test started: its jobs (scontrol shutdown would leave them running), then
    // the daemons, each by its own pid file.
    void TearDown() override {
        if (m_up) {
            for (const std::string& id : m_submitted) Client("scancel", {id});
            Eventually([&] { return Client("squeue", {"-h"}).output.empty(); },
                       std::chrono::seconds(90));
        }
        for (auto it = m_daemons.rbegin(); it != m_daemons.rend(); ++it) {
            const pid_t pid = std::atoi(ReadIfThere(*it).c_str());
            if (pid <= 1) continue;
            kill(pid, SIGTERM);
            Eventually([&] { return kill(pid, 0) != 0; }, std::chrono::seconds(30));
        }
    }

    static std::string ReadIfThere(const fs::path& path) {
        std::error_code error;
        return fs::exists(path, error) ? ReadFile(path) : std::string();
    }

    Ran Client(const std::string& program, const Args& args) {
        return RunWithin("/usr/bin/" + program, args, Dir() / "client.out");
    }

    // Submits the array of tasks (such as "10-14:2"): each runs ZYLBatch on its shard of the job
    // directory (--shard shard, as the script's shell expands it), resuming from its own report;
    // the generators of task heldTask hold until Dir()/hold exists. Answers the array's id, or "".
    std::string Submit(const std::string& tasks, const std::string& heldTask = "",
                       const std::string& shard = "auto") {
        const fs::path script = Dir() / "index.sh";
        const std::string hold = heldTask.empty() ? std::string()
                                                  : "[ \"$SLURM_ARRAY_TASK_ID\" = " + heldTask +
                                                        " ] && export ZYL_RECORD_HOLD='" +
                                                        Utf8(Dir() / "hold") + "'\n";
        ZYLTest::WriteFile(script, "#!/bin/sh\n" + hold + "exec '" + Program() + "' run '" +
                                       Utf8(Dir() / "jobs") + "' --shard " + shard +
                                       " --jobs 2 --resume '" + Utf8(Dir() / "reports") +
                                       "/task-'$SLURM_ARRAY_TASK_ID.jsonl\n");
        fs::permissions(script, fs::perms(0755));
        const Ran ran =
            Client("sbatch", {"--parsable", "--array=" + tasks, "--chdir=" + Utf8(Dir()),
                              "--output=" + Utf8(Dir()) + "/task-%a.out", Utf8(script)});
        EXPECT_EQ(ran.status, 0) << ran.output;
        std::string id = ran.output.substr(0, ran.output.find_first_of(";\n"));
        if (!id.empty()) m_submitted.push_back(id);
        return id;
    }

    bool Finished(const std::string& id) {
        return Eventually([&] { return Client("squeue", {"-h", "-j", id}).output.empty(); });
    }

    // Each task's state and exit code as scontrol shows them: "COMPLETED 0:0" ...
    std::multiset<std::string> States(const std::string& id) {
        std::multiset<std::string> states;
        std::istringstream text(Client("scontrol", {"-o", "show", "job", id}).output);
        for (std::string line; std::getline(text, line);) {
            const auto value = [&](const std::string& key) {
                const std::size_t at = line.find(" " + key + "=");
                return at == std::string::npos
                           ? std::string("?")
                           : line.substr(at + key.size() + 2,
                                         line.find(' ', at + 1) - at - key.size() - 2);
            };
            states.insert(value("JobState") + " " + value("ExitCode"));
        }
        return states;
    }

    std::optional<ScopedEnv> m_conf;
    std::vector<fs::path> m_daemons;
    std::vector<std::string> m_submitted;
    bool m_up = false;
};

TEST_F(SlurmArray, TheTasksShardsTogetherRunEveryJobOnce) {
    // An array that starts above 0 and steps: tasks 10, 12, 14.
    const std::string id = Submit("10-14:2");
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(Finished(id)) << "the array did not end within " << kBound.count() << " s";
    const Reports reports = ReadReports(Dir() / "reports");
    ExpectEveryJobDoneOnce(reports);
    for (const auto& [job, count] : reports.lines) EXPECT_EQ(count, 1) << job;
    std::set<std::string> shards;
    for (const std::string& summary : reports.summaries) shards.insert(Field(summary, "shard"));
    EXPECT_EQ(shards, (std::set<std::string>{"\"1/3\"", "\"2/3\"", "\"3/3\""}));
    const std::multiset<std::string> completed{"COMPLETED 0:0", "COMPLETED 0:0", "COMPLETED 0:0"};
    EXPECT_EQ(States(id), completed);
}

// scancel halfway: every task's runner stops its jobs and writes its report; the same array
// submitted again runs exactly what had not succeeded.
TEST_F(SlurmArray, AnArrayCancelledHalfwayResumesWhereItStopped) {
    // Tasks 0 and 1 run to their end; the generators of task 2 hold until it is cancelled.
    const std::string id = Submit("0-2", "2");
    ASSERT_FALSE(id.empty());
    const fs::path reports = Dir() / "reports";
    ASSERT_TRUE(Eventually([&] { return fs::exists(Dir() / "hold.pid"); })) << "no generator held";
    ASSERT_TRUE(Eventually([&] { return ReadReports(reports).summaries.size() == 2; }))
        << "tasks 0 and 1 did not end";
    EXPECT_EQ(Client("scancel", {id}).status, 0);
    ASSERT_TRUE(Finished(id));
    const Reports stopped = ReadReports(reports);
    const std::string cancelled = ReadIfThere(reports / "task-2.jsonl");
    EXPECT_NE(cancelled.find("\"stopped_by\":" + std::to_string(SIGTERM)), std::string::npos)
        << cancelled;
    std::size_t succeeded = 0;
    for (const auto& [job, line] : stopped.last) {
        succeeded += Field(line, "outcome") == "\"succeeded\"";
    }
    EXPECT_EQ(succeeded, static_cast<std::size_t>(kJobs) * 2 / 3);
    EXPECT_EQ(States(id),
              (std::multiset<std::string>{"CANCELLED 0:15", "COMPLETED 0:0", "COMPLETED 0:0"}));

    // The same array again, nothing held: exactly the rest runs.
    const std::string again = Submit("0-2");
    ASSERT_FALSE(again.empty());
    ASSERT_TRUE(Finished(again));
    const Reports resumed = ReadReports(reports);
    ExpectEveryJobDoneOnce(resumed);
    std::size_t leftOut = 0;
    for (const std::string& summary : resumed.summaries) {
        if (Field(summary, "resumed") != "null")
            leftOut += std::stoul(Field(summary, "already_succeeded"));
    }
    EXPECT_EQ(leftOut, succeeded);
    for (const auto& [job, line] : stopped.last) {
        if (Field(line, "outcome") == "\"succeeded\"") {
            EXPECT_EQ(resumed.lines.at(job), 1) << job;
        }
    }
    EXPECT_EQ(States(again),
              (std::multiset<std::string>{"COMPLETED 0:0", "COMPLETED 0:0", "COMPLETED 0:0"}));
}

// The script of HOST.md: the part from the task's id against the count the script names. Only the
// tasks that failed are submitted again once their jobs are mended; each runs the same part as
// before and only its failed jobs. With --shard auto, the same tasks are refused.
TEST_F(SlurmArray, ReSubmittingTheFailedTasksRunsOnlyTheirFailedJobs) {
    // j3 is in part 1 of 3, j5 in part 3: they fail (no input set) until they are mended.
    std::map<int, std::string> good;
    for (const int failing : {3, 5}) {
        const fs::path file = Dir() / "jobs" / ("j" + std::to_string(failing) + ".job");
        good[failing] = ReadFile(file);
        ZYLTest::WriteFile(file, "[output]\nOutputDirectory = x\nOutputFilename = y\n");
    }
    const std::string shard = "\"$SLURM_ARRAY_TASK_ID/3\"";
    const std::string id = Submit("1-3", "", shard);
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(Finished(id));
    EXPECT_EQ(States(id),
              (std::multiset<std::string>{"COMPLETED 0:0", "FAILED 1:0", "FAILED 1:0"}));
    const Reports first = ReadReports(Dir() / "reports");
    EXPECT_EQ(first.last.size(), static_cast<std::size_t>(kJobs));

    // Task 3 alone with --shard auto sees an array of one, the whole list: refused, the reports
    // as they were.
    const std::string automatic = Submit("3");
    ASSERT_FALSE(automatic.empty());
    ASSERT_TRUE(Finished(automatic));
    EXPECT_EQ(States(automatic), (std::multiset<std::string>{"FAILED 2:0"}));
    EXPECT_EQ(ReadReports(Dir() / "reports").lines, first.lines) << "another part's jobs ran";

    for (const auto& [failing, text] : good) {
        ZYLTest::WriteFile(Dir() / "jobs" / ("j" + std::to_string(failing) + ".job"), text);
    }
    const std::string again = Submit("1,3", "", shard);
    ASSERT_FALSE(again.empty());
    ASSERT_TRUE(Finished(again));
    EXPECT_EQ(States(again), (std::multiset<std::string>{"COMPLETED 0:0", "COMPLETED 0:0"}));
    const Reports resumed = ReadReports(Dir() / "reports");
    ExpectEveryJobDoneOnce(resumed);
    for (const auto& [job, count] : resumed.lines) {
        const bool mended =
            job.find("/j3.job") != std::string::npos || job.find("/j5.job") != std::string::npos;
        EXPECT_EQ(count, mended ? 2 : 1) << job;
    }
    std::multiset<std::string> parts;
    for (const std::string& summary : resumed.summaries) {
        if (Field(summary, "resumed") == "null") continue;
        parts.insert(Field(summary, "shard") + " " + Field(summary, "already_succeeded") + " " +
                     Field(summary, "succeeded"));
    }
    // Each task's first run resumed a report not there yet; the second left out what succeeded.
    EXPECT_EQ(parts, (std::multiset<std::string>{"\"1/3\" 0 2", "\"2/3\" 0 3", "\"3/3\" 0 2",
                                                 "\"1/3\" 2 1", "\"3/3\" 2 1"}));
}

// GNU parallel starts the four shards at once; together they run every job once.
TEST_F(Scheduler, GnuParallelRunsTheShards) {
    if (!Installed("/usr/bin/parallel")) GTEST_SKIP() << "GNU parallel is not installed";
    const Ran ran = RunWithin(
        "/usr/bin/parallel",
        {"--will-cite", "--halt", "never", Program(), "run", Utf8(Dir() / "jobs"), "--shard",
         "{}/4", "--report", Utf8(Dir() / "reports") + "/part-{}.jsonl", ":::", "1", "2", "3", "4"},
        Dir() / "parallel.out");
    EXPECT_EQ(ran.status, 0) << ran.output;
    const Reports reports = ReadReports(Dir() / "reports");
    ExpectEveryJobDoneOnce(reports);
    for (const auto& [job, count] : reports.lines) EXPECT_EQ(count, 1) << job;
    EXPECT_EQ(reports.summaries.size(), 4u);
}

}  // namespace
#endif
