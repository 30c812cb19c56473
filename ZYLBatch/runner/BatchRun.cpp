#include "runner/BatchRun.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "HostError.h"
#include "HostFiles.h"
#include "ProgramPath.h"
#include "ShownText.h"
#include "StandardStreams.h"
#include "ZYLProcessorCount.h"
#include "ZYLTerminal.h"
#include "job/LoggedCommand.h"
#include "report/BatchReport.h"
#include "runner/BatchPlan.h"
#include "runner/CheckedCopy.h"
#include "runner/HostProcesses.h"
#include "runner/JobOutcome.h"
#include "runner/ProgressLine.h"
#include "runner/ScratchDirectory.h"

namespace ZYLBatch {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A job stopped for its time has this long to end before it is killed.
constexpr std::chrono::seconds kTimeoutGrace{10};

namespace {

// A job's log, states or own output; a log of a few lines, kept whole up to a size no job reaches.
std::string ReadOrEmpty(const std::string& path) {
    constexpr std::size_t kLimit = std::size_t{256} << 20;
    std::string content;
    SystemError error;
    if (!ReadFileUpTo(path, kLimit, content, error)) content.clear();
    return content;
}

std::uintmax_t SizeOrZero(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(PathFromUtf8(path), error);
    return error ? 0 : size;
}

// Each line of text with prefix before it; a last line without its line end gets one.
std::string EachLinePrefixed(const std::string& prefix, const std::string& text) {
    std::string lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        const std::size_t next = end == std::string::npos ? text.size() : end + 1;
        lines += prefix;
        lines.append(text, at, next - at);
        if (lines.back() != '\n') lines += '\n';
        at = next;
    }
    return lines;
}

// The decimal lines that a job's host appended to its state file.
std::vector<int> ParseStates(const std::string& text) {
    std::vector<int> states;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end == std::string::npos ? end : end - at);
        if (!line.empty()) states.push_back(std::atoi(line.c_str()));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return states;
}

// Where one job's host puts its log, its states and its own standard output and error.
struct JobFiles {
    std::string log;
    std::string states;
    std::string output;               // beside the log with --log-dir, as <job file name>.stderr
    std::uintmax_t statesBefore = 0;  // the state file's size before the job: it is appended to
    SystemError noRoom;               // why output had no room set aside for the host's lines
};

class Batch {
  public:
    Batch(const BatchSettings& settings, const std::vector<const PlannedJob*>& jobs,
          const std::vector<const PlannedJob*>& invalid, std::size_t alreadySucceeded,
          ScratchDirectory& scratch, HostProcesses& children)
        : m_settings(settings),
          m_jobs(jobs),
          m_invalid(invalid),
          m_alreadySucceeded(alreadySucceeded),
          m_scratch(scratch),
          m_children(children),
          m_outcomes(jobs.size(), JobRecord::Outcome::NotStarted) {}

    int Run() {
        if (!Check()) return kHostError;
        // The jobs that cannot run, at once: a reader of the report sees them before any job ends.
        for (const PlannedJob* job : m_invalid) {
            HostError(job->message);
            JobRecord record;
            record.jobFile = job->jobFile;
            record.shard = m_settings.shard;
            record.outcome = JobRecord::Outcome::Invalid;
            record.cause = job->cause;
            record.index = job->index;
            m_report.Write(JobRecordLine(record));
        }
        // --jobs 0: the processors this run may use (its affinity, a container's quota).
        std::size_t width = m_settings.jobs == 0 ? ZYLSystem::UsableProcessors() : m_settings.jobs;
        width = std::min({width, m_jobs.size(), HostProcesses::Capacity()});
        for (std::size_t slot = width; slot > 0; --slot) m_freeSlots.push_back(slot - 1);
        MakeStandardOutputBinary();
        const auto begin = Clock::now();
        // On a terminal the progress line's clock is redrawn every second.
        const bool terminal = ZYLSystem::StandardErrorIsTerminal();
        ProgressLine progress(terminal);
        HostProcesses& children = m_children;
        std::size_t next = 0;
        bool stopForwarded = false;
        for (;;) {
            // A job to try again goes first, so that its outcome is known early.
            while (children.StopRequest() == 0 && !m_halted && children.Running() < width) {
                if (!m_retry.empty()) {
                    Start(children, m_retry.front());
                    m_retry.pop_front();
                } else if (next < m_jobs.size()) {
                    Start(children, next++);
                } else {
                    break;
                }
            }
            progress.Show(Counts(children, begin));
            if (children.Running() == 0) break;
            const std::vector<ChildEnd> ended =
                children.Wait(WaitMs(terminal ? 1000 : 60000, children));
            if (children.StopRequest() != 0 && !stopForwarded) {
                children.ForwardStop();
                stopForwarded = true;
            }
            EnforceTimeLimits(children);
            for (const ChildEnd& end : ended) {
                progress.Clear();
                Finish(end);
            }
        }
        progress.Finish();
        return End(children.StopRequest(), Clock::now() - begin);
    }

  private:
    // Everything that can fail before a job starts; false after the error line.
    bool Check() {
        if (m_settings.report) {
            SystemError error;
            if (!m_report.Open(*m_settings.report, error, m_settings.appendReport)) {
                HostError(*m_settings.report + ": cannot open for writing: " + error.text);
                return false;
            }
        }
        m_program = ProgramPath();
        if (m_program.empty()) {
            HostError("cannot find the program's own file to start the jobs");
            return false;
        }
        return true;
    }

    // The job's time limit, while it runs: when it is stopped, and when it is killed.
    struct Limit {
        bool running = false;
        Clock::time_point stopAt;
        bool stopped = false;  // for its time
        Clock::time_point killAt;
        bool killed = false;
    };

    // A job from its first start until it is reported: its record, which waits there for a
    // next attempt, and while its host runs, its files, its slot and its time limit.
    struct Attempt {
        JobRecord record;
        int attempts = 0;
        JobFiles files;
        Clock::time_point started;
        std::size_t slot = 0;
        Limit limit;
    };

    const PlannedJob& Job(std::size_t i) const { return *m_jobs[i]; }

    // At most longest, and no later than the next time limit of a running job.
    int WaitMs(int longest, const HostProcesses& children) const {
        if (m_settings.timeoutSeconds == 0 || children.Running() == 0) return longest;
        const Clock::time_point now = Clock::now();
        Clock::duration shortest = std::chrono::milliseconds(longest);
        for (const auto& [job, attempt] : m_live) {
            const Limit& limit = attempt.limit;
            if (!limit.running || limit.killed) continue;
            shortest = std::min(shortest, (limit.stopped ? limit.killAt : limit.stopAt) - now);
        }
        // Rounded up, so that the wait does not end just before the limit.
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(shortest).count();
        return static_cast<int>(std::max<decltype(ms)>(ms, 0));
    }

    // Stops each job over its time as a stop would, and kills one that has not ended in the
    // grace after that.
    void EnforceTimeLimits(HostProcesses& children) {
        if (m_settings.timeoutSeconds == 0) return;
        const Clock::time_point now = Clock::now();
        for (auto& [i, attempt] : m_live) {
            Limit& limit = attempt.limit;
            if (!limit.running) continue;
            if (!limit.stopped && now >= limit.stopAt) {
                limit.stopped = true;
                limit.killAt = now + kTimeoutGrace;
                children.Stop(i, false);
            } else if (limit.stopped && !limit.killed && now >= limit.killAt) {
                limit.killed = true;
                children.Stop(i, true);
            }
        }
    }

    // A job that failed for good: counted, and the run halts at the limit.
    void CountFailure() {
        ++m_failed;
        if (m_settings.haltAfter != 0 && m_failed >= m_settings.haltAfter && !m_halted) {
            m_halted = true;
            m_haltReason = "after " + std::to_string(m_failed) + " failed jobs (--halt-after " +
                           std::to_string(m_settings.haltAfter) + ")";
        }
    }

    void Start(HostProcesses& children, std::size_t i) {
        const PlannedJob& job = Job(i);
        Attempt& attempt = m_live[i];
        JobRecord& record = attempt.record;
        record = JobRecord();
        record.attempts = ++attempt.attempts;
        record.content = job.content;
        record.jobFile = job.jobFile;
        record.shard = m_settings.shard;
        record.index = job.index;
        record.log = job.log;
        record.start = std::chrono::system_clock::now();
        attempt.started = Clock::now();
        // The scratch files belong to a slot of the pool and serve its jobs one after the other:
        // the job's host truncates the log and its output, and only what it appends to the states
        // is read.
        attempt.slot = m_freeSlots.back();
        m_freeSlots.pop_back();
        const std::string slot = std::to_string(attempt.slot);
        JobFiles& files = attempt.files;
        files.log = record.log.value_or(m_scratch.File(slot + ".log"));
        files.states = job.states.value_or(m_scratch.File(slot + ".states"));
        files.output = job.errorOutput.value_or(m_scratch.File(slot + ".stderr"));
        files.statesBefore = SizeOrZero(files.states);
        // The checked copy, named as the job file in the child's messages. Every value in the
        // --option=value form, and the copy after "--": a value that starts with "-"
        // ("--log-dir=-logs") is never taken for an option by the child.
        const std::vector<std::string> arguments{"run",
                                                 "--library=" + m_settings.library,
                                                 "--log=" + files.log,
                                                 "--state=" + files.states,
                                                 "--job-name=" + job.jobFile,
                                                 "--",
                                                 job.checkedCopy};
        SystemError error;
        files.noRoom = {};
        if (!IsTheCheckedCopy(job, error) ||
            !children.Start(i, m_program, arguments, files.output, error, files.noRoom)) {
            HostError(job.jobFile + ": cannot start the job's host: " + error.text);
            record.outcome = JobRecord::Outcome::Failed;
            record.cause = "cannot start the job's host: " + error.text;
            CountFailure();
            m_freeSlots.push_back(attempt.slot);
            Report(i);
            return;
        }
        record.outcome = JobRecord::Outcome::Failed;  // until it ends well
        attempt.limit = Limit();
        if (m_settings.timeoutSeconds != 0) {
            attempt.limit.running = true;
            attempt.limit.stopAt =
                attempt.started + std::chrono::seconds(m_settings.timeoutSeconds);
        }
    }

    void Finish(const ChildEnd& end) {
        const std::size_t i = end.job;
        Attempt& attempt = m_live.at(i);
        JobRecord& record = attempt.record;
        const JobFiles& files = attempt.files;
        record.duration =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - attempt.started);
        record.exitStatus = end.exitStatus;
        record.signal = end.signal;
        const std::string log = ReadOrEmpty(files.log);
        record.command = LoggedCommand(log);
        const std::string states = ReadOrEmpty(files.states);
        record.states =
            ParseStates(states.substr(std::min<std::uintmax_t>(files.statesBefore, states.size())));
        // What the job's host and its generator wrote themselves.
        record.errorOutput = ReadOrEmpty(files.output);
        ReleaseChildOutputRoom(files.output);
        JudgeJobEnd(record, log);
        if (record.exitStatus == kHostError && record.errorOutput->empty() && files.noRoom) {
            // The host's line was lost where the run could set no room aside for it.
            record.cause = "a host error, whose line found no room: " + files.output + ": " +
                           files.noRoom.text;
            HostError(Job(i).jobFile + ": " + *record.cause);
        }
        if (attempt.limit.stopped) {
            record.outcome = JobRecord::Outcome::TimedOut;
            record.cause = "timed out after " + std::to_string(m_settings.timeoutSeconds) + " s";
        }
        attempt.limit = Limit();
        if (!Job(i).log) {
            // The whole log as one block, after its job, so that no two logs mix.
            const std::string heading = "=== " + ShownText(Job(i).jobFile) + " ===\n";
            errno = 0;
            const bool written =
                std::fwrite(heading.data(), 1, heading.size(), stdout) == heading.size() &&
                std::fwrite(log.data(), 1, log.size(), stdout) == log.size() &&
                std::fflush(stdout) == 0;
            // As for one job: the run goes on, and the failure is a host error at its end.
            NoteWriteFailure(!written, m_outputError);
        }
        // What the job's host and its generator wrote themselves, also as one block, each line
        // naming its job.
        if (!record.errorOutput->empty()) {
            const std::string lines = EachLinePrefixed(
                "ZYLBatch: " + ShownText(Job(i).jobFile) + ": ", *record.errorOutput);
            std::fwrite(lines.data(), 1, lines.size(), stderr);
            std::fflush(stderr);
        }
        m_freeSlots.push_back(attempt.slot);
        attempt.files = JobFiles();
        if (record.outcome != JobRecord::Outcome::Succeeded) {
            // Its record waits for the next attempt: a run that stops or halts before that
            // reports this one.
            if (static_cast<std::size_t>(record.attempts) <= m_settings.retries &&
                m_children.StopRequest() == 0 && !m_halted) {
                m_retry.push_back(i);
                return;
            }
            CountFailure();
        }
        Report(i);
    }

    // The job's line in the report. Only its outcome is kept after it, so that the runner does
    // not grow with the number of jobs beyond the plan.
    void Report(std::size_t i) {
        const auto attempt = m_live.find(i);
        ++m_done;
        m_report.Write(JobRecordLine(attempt->second.record));
        m_outcomes[i] = attempt->second.record.outcome;
        m_live.erase(attempt);
    }

    ProgressCounts Counts(const HostProcesses& children, Clock::time_point begin) const {
        ProgressCounts counts;
        counts.done = m_done;
        counts.total = m_jobs.size();
        counts.running = children.Running();
        counts.failed = m_failed;
        counts.elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begin);
        return counts;
    }

    int End(int stopRequest, Clock::duration elapsed) {
        BatchSummary summary;
        for (const std::size_t i : m_retry) {
            m_report.Write(JobRecordLine(m_live.at(i).record));
            m_outcomes[i] = m_live.at(i).record.outcome;
        }
        for (std::size_t i = 0; i < m_jobs.size(); ++i) {
            if (m_outcomes[i] == JobRecord::Outcome::NotStarted) {
                JobRecord record;
                record.jobFile = Job(i).jobFile;
                record.shard = m_settings.shard;
                record.index = Job(i).index;
                m_report.Write(JobRecordLine(record));
            }
            switch (m_outcomes[i]) {
                case JobRecord::Outcome::Succeeded:
                    ++summary.succeeded;
                    break;
                case JobRecord::Outcome::Failed:
                    ++summary.failed;
                    break;
                case JobRecord::Outcome::TimedOut:
                    ++summary.timedOut;
                    break;
                default:
                    ++summary.notStarted;
            }
        }
        summary.invalid = m_invalid.size();
        summary.duration = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed);
        summary.stopSignal = stopRequest;
        if (m_halted) summary.halted = m_haltReason;
        summary.shard = m_settings.shard;
        summary.resumed = m_settings.resumed;
        summary.alreadySucceeded = m_alreadySucceeded;
        m_report.Write(SummaryLine(summary));
        SystemError error;
        if (!m_report.Close(error)) {
            HostError(*m_settings.report + ": cannot write: " + error.text);
            if (stopRequest == 0) return kHostError;
        }
        if (m_outputError) {
            HostError("standard output: cannot write: " + m_outputError.text);
            if (stopRequest == 0) return kHostError;
        }
        SayWhatDidNotSucceed(summary);
        if (stopRequest != 0) {
            m_scratch.Remove();
            EndAsStopped(stopRequest);
        }
        if (summary.failed != 0 || summary.notStarted != 0 || summary.invalid != 0) {
            return kJobFailed;
        }
        return summary.timedOut == 0 ? kSucceeded : kOnlyTimedOut;
    }

    // One line on standard error for a run that did not succeed whole, terminal or not: how many
    // jobs, and where to read why.
    void SayWhatDidNotSucceed(const BatchSummary& summary) const {
        const std::size_t missed =
            summary.failed + summary.timedOut + summary.notStarted + summary.invalid;
        if (missed == 0) return;
        std::string counts;
        const auto add = [&counts](std::size_t count, const char* what) {
            if (count == 0) return;
            counts += (counts.empty() ? "" : ", ") + std::to_string(count) + " " + what;
        };
        add(summary.failed, "failed");
        add(summary.timedOut, "timed out");
        add(summary.notStarted, "not started");
        add(summary.invalid, "invalid");
        const std::string report = m_settings.report ? "the report " + *m_settings.report
                                                     : std::string("no report (--report FILE)");
        const std::string logs = m_settings.logDir ? "the logs in " + *m_settings.logDir
                                                   : std::string("the logs on standard output");
        const std::size_t all = m_jobs.size() + m_invalid.size();
        const std::string line = std::to_string(missed) + " of " + std::to_string(all) +
                                 " jobs did not succeed (" + counts + "): see " + report + " and " +
                                 logs;
        std::fprintf(stderr, "ZYLBatch: %s\n", ShownText(line).c_str());
        std::fflush(stderr);
    }

    const BatchSettings& m_settings;
    const std::vector<const PlannedJob*>& m_jobs;
    const std::vector<const PlannedJob*>& m_invalid;
    const std::size_t m_alreadySucceeded;
    ScratchDirectory& m_scratch;
    HostProcesses& m_children;
    std::vector<JobRecord::Outcome> m_outcomes;       // NotStarted until reported
    std::unordered_map<std::size_t, Attempt> m_live;  // started and not yet reported
    std::vector<std::size_t> m_freeSlots;
    BatchReport m_report;
    std::string m_program;
    std::size_t m_done = 0;
    std::size_t m_failed = 0;         // jobs that failed or timed out, for good
    std::deque<std::size_t> m_retry;  // failed jobs that start again
    bool m_halted = false;
    std::string m_haltReason;
    SystemError m_outputError;  // the first failed write to standard output
};

}  // namespace

int RunBatch(const BatchSettings& settings, const std::vector<PlannedJob>& plan,
             ScratchDirectory& scratch, HostProcesses& children) {
    std::vector<const PlannedJob*> jobs;
    std::vector<const PlannedJob*> invalid;
    std::size_t alreadySucceeded = 0;
    for (const PlannedJob& job : plan) {
        switch (job.action) {
            case PlannedJob::Action::Run:
                jobs.push_back(&job);
                break;
            case PlannedJob::Action::SkipSucceeded:
                ++alreadySucceeded;
                break;
            case PlannedJob::Action::Invalid:
                invalid.push_back(&job);
                break;
        }
    }
    return Batch(settings, jobs, invalid, alreadySucceeded, scratch, children).Run();
}

}  // namespace ZYLBatch
