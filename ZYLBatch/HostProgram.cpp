#include "HostProgram.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "HostCommandLine.h"
#include "HostError.h"
#include "HostFiles.h"
#include "ShownText.h"
#include "StandardStreams.h"
#include "job/GeneratorLookup.h"
#include "job/HostOutput.h"
#include "job/JobFile.h"
#include "job/JobFileNames.h"
#include "job/JobFileReading.h"
#include "job/JobInThisProcess.h"
#include "job/JobLibrary.h"
#include "job/LibraryLocation.h"
#include "job/LoggedCommand.h"
#include "platform/ZYLFoundation.h"
#include "report/BatchReport.h"
#include "report/ResumeReport.h"
#include "runner/BatchPlan.h"
#include "runner/BatchRun.h"
#include "runner/FileKeys.h"
#include "runner/HostProcesses.h"
#include "runner/JobList.h"
#include "runner/JobOutcome.h"
#include "runner/PrivateFiles.h"
#include "runner/ScratchDirectory.h"
#include "runner/Shard.h"

namespace ZYLBatch {

namespace {

const char* ZYLGetEnvLookup(const char* name) {
    return ZYLGetEnv(name);
}

// The overwrite choice, the output directory and the output file name.
constexpr std::size_t kCommandLineEntryArguments = 3;
// The command-line entry's answer when the environment declares no directory.
constexpr int kQstNoDirectory = 2;

// Loads the library that the command names, or the default one, and answers its path. Nothing
// after the error line.
std::optional<std::string> LoadLibrary(const HostCommand& command, JobLibrary& library) {
    const std::string path = command.library ? *command.library : DefaultJobLibraryPath();
    if (path.empty()) {
        HostError("the job library: not found next to the program: name it with --library FILE");
        return std::nullopt;
    }
    SystemError error;
    if (!library.Load(path, error)) {
        HostError(path + ": cannot load the job library: " + error.text);
        return std::nullopt;
    }
    const bool hasEntry = command.kind == HostCommand::Kind::Run
                              ? library.BatchMain() != nullptr
                              : library.BatchMainQST() != nullptr;
    if (!hasEntry) {
        const char* entry = command.kind == HostCommand::Kind::Run ? "batchmain" : "batchmainQST";
        HostError(path + ": the job library lacks its entry point " + entry);
        return std::nullopt;
    }
    return path;
}

// The warnings for the names in a job file that no job reads: a misspelt name would only show
// as a parameter that the job cannot get.
void WarnOfUnknownNames(const std::string& name, const std::vector<JobFileName>& names) {
    for (const JobFileNameWarning& warning : UnknownNameWarnings(names)) {
        const std::string line = name + ":" + std::to_string(warning.line) + ": " + warning.text;
        std::fprintf(stderr, "ZYLBatch: %s\n", ShownText(line).c_str());
    }
}

bool OpenOutput(const std::optional<std::string>& log, const std::optional<std::string>& state,
                HostOutput& output) {
    std::string file;
    SystemError error;
    if (!output.Open(log, state, file, error)) {
        HostError(file + ": cannot open for writing: " + error.text);
        return false;
    }
    return true;
}

bool CloseOutput(HostOutput& output) {
    std::string file;
    SystemError error;
    if (!output.Close(file, error)) {
        HostError(file + ": cannot write: " + error.text);
        return false;
    }
    return true;
}

// Where the jobs' logs and states go, as the command names the files or their directories.
PlanSettings OutputPlacement(const HostCommand& command) {
    PlanSettings settings;
    settings.logDir = command.logDir;
    settings.stateDir = command.stateDir;
    settings.log = command.log;
    settings.state = command.state;
    return settings;
}

bool MakeDirectory(const std::optional<std::string>& directory) {
    SystemError error;
    if (!directory || MakeDirectories(*directory, error)) return true;
    HostError(*directory + ": cannot make the directory: " + error.text);
    return false;
}

// One job file, run in this process as many times as --repeat says.
int RunJobFileInThisProcess(const HostCommand& command, const std::string& path) {
    // Everything that can fail before the job is checked first: a host error runs no job and
    // touches neither the log nor the state file.
    const JobFileRead read = ReadJobFileOnce(path);
    // One job shares its files with no other: its paths are their own keys.
    const PlannedJob job =
        PlanBatch({ListedJobOf(command.jobName ? *command.jobName : path, read)},
                  OutputPlacement(command), [](const std::string& file) { return file; })
            .front();
    if (job.action == PlannedJob::Action::Invalid) return HostError(job.message);
    // A job file that a batch run has already checked gives no warnings again.
    if (!command.jobName) WarnOfUnknownNames(job.jobFile, read.names);
    JobLibrary library;
    if (!LoadLibrary(command, library)) return kHostError;
    if (!MakeDirectory(command.logDir) || !MakeDirectory(command.stateDir)) return kHostError;
    // The report before the log and the state file, which a refused run must leave as they are.
    SystemError error;
    BatchReport report;
    if (command.report && !report.Open(*command.report, error)) {
        return HostError(*command.report + ": cannot open for writing: " + error.text);
    }
    HostOutput output;
    if (!OpenOutput(job.log, job.states, output)) return kHostError;
    JobRecord record;
    if (command.report) {
        output.Record();
        record.jobFile = job.jobFile;
        record.index = job.index;
        record.log = job.log;
        record.content = job.content;
    }
    output.WatchFor(kGeneratorNotFoundLine);
    output.Attach();
    record.start = std::chrono::system_clock::now();
    const auto begin = std::chrono::steady_clock::now();
    int answer = 0;
    for (long i = 0; i < command.repeat; ++i) {
        const int thisAnswer = RunJob(*read.setup, library.BatchMain());
        if (thisAnswer != 0 || answer == 0) answer = thisAnswer;
    }
    int status = answer == 0 ? kSucceeded : kJobFailed;
    if (!CloseOutput(output)) status = kHostError;
    // The log's fixed texts name neither the variable's value nor the files looked for.
    if (output.WatchedLineLogged()) HostError(GeneratorNotFoundText());
    if (!report.IsOpen()) return status;

    record.duration = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - begin);
    record.exitStatus = status;
    record.answer = answer;
    record.outcome =
        status == kSucceeded ? JobRecord::Outcome::Succeeded : JobRecord::Outcome::Failed;
    record.cause = ExitStatusCause(status, output.RecordedLog(), {});
    record.states = output.RecordedStates();
    record.command = LoggedCommand(output.RecordedLog());
    BatchSummary summary;
    (status == kSucceeded ? summary.succeeded : summary.failed) = 1;
    summary.duration = record.duration;
    report.Write(JobRecordLine(record));
    report.Write(SummaryLine(summary));
    if (!report.Close(error)) {
        HostError(*command.report + ": cannot write: " + error.text);
        return kHostError;
    }
    return status;
}

// The report that a resumed run writes: appended to the one it read, unless --report names
// another file.
void PlaceResumedReport(const HostCommand& command, BatchSettings& settings) {
    settings.resumed = command.resume;
    if (!command.report) {
        settings.report = command.resume;
        settings.appendReport = true;
        return;
    }
    settings.report = command.report;
    std::error_code error;
    settings.appendReport = std::filesystem::equivalent(PathFromUtf8(*command.report),
                                                        PathFromUtf8(*command.resume), error) &&
                            !error;
}

// Every job file of the whole list read once, so that every part checks every job; each job of
// the run's part warned of and, with scratch, its bytes copied there: its job runs what was
// checked, so that a job file changed in the meantime changes nothing. False after the error
// line. A stop ends the run here, its scratch removed.
bool ReadListedJobs(const std::vector<std::string>& listed, const std::optional<Shard>& shard,
                    ScratchDirectory* scratch, HostProcesses& children,
                    std::vector<ListedJob>& jobs) {
    jobs.reserve(listed.size());
    for (std::size_t i = 0; i < listed.size(); ++i) {
        if (children.StopRequest() != 0) {
            if (scratch) scratch->Remove();
            EndAsStopped(children.StopRequest());
        }
        const JobFileRead read = ReadJobFileOnce(listed[i]);
        ListedJob job = ListedJobOf(listed[i], read);
        if (read.setup && (!shard || InShard(i, *shard))) {
            WarnOfUnknownNames(listed[i], read.names);
            if (scratch) {
                job.checkedCopy = scratch->File(std::to_string(i) + ".job");
                SystemError error;
                if (!WritePrivateFile(job.checkedCopy, read.text, job.copyIdentity, error)) {
                    HostError(job.checkedCopy + ": cannot write: " + error.text);
                    return false;
                }
            }
        }
        jobs.push_back(std::move(job));
    }
    return true;
}

// The dry run's answer: each planned job's line on standard output; 2 when a job is invalid.
int PrintPlan(const std::vector<PlannedJob>& plan) {
    MakeStandardOutputBinary();
    bool invalid = false;
    errno = 0;
    bool written = true;
    for (const PlannedJob& job : plan) {
        const std::string line = PlanLine(job) + "\n";
        written = written && std::fwrite(line.data(), 1, line.size(), stdout) == line.size();
        invalid = invalid || job.action == PlannedJob::Action::Invalid;
    }
    SystemError error;
    NoteWriteFailure(std::fflush(stdout) != 0 || !written, error);
    if (error) return HostError("standard output: cannot write: " + error.text);
    return invalid ? kHostError : kSucceeded;
}

// Several job files, or a run that shards, resumes, retries, limits or only plans: each job in
// a host process of its own.
int RunBatchOfJobFiles(const HostCommand& command, const std::vector<std::string>& listed) {
    // One job file takes the files of one job, whatever else the run was given.
    if (command.log && listed.size() != 1) {
        return HostError("--log: names one file for one job (several: --log-dir)");
    }
    if (command.state && listed.size() != 1) {
        return HostError("--state: names one file for one job (several: --state-dir)");
    }
    if (command.repeat != 1) return HostError("--repeat: takes one job file");
    if (command.jobName) return HostError("--job-name: names one job file");
    BatchSettings settings;
    PlanSettings planSettings = OutputPlacement(command);
    if (command.shard) {
        std::string cause;
        planSettings.shard = ResolveShard(*command.shard, ZYLGetEnvLookup, cause);
        if (!planSettings.shard) return HostError("--shard: " + cause);
        settings.shard = ShardText(*planSettings.shard);
    }
    EarlierOutcomes earlier;
    if (command.resume) {
        // A report that is not there yet is a run that has not started: one command line
        // serves a scheduler for the first run and for every retry.
        SystemError failure;
        std::error_code error;
        const bool exists = std::filesystem::exists(PathFromUtf8(*command.resume), error);
        if ((exists || error) && !ReadEarlierOutcomes(*command.resume, earlier, failure)) {
            return HostError(*command.resume +
                             ": cannot read the report to resume: " + failure.text);
        }
        const std::string refusal =
            ResumedPartRefusal(listed, planSettings.shard, earlier, *command.resume);
        if (!refusal.empty()) return HostError("--resume: " + refusal);
        planSettings.resumed = &earlier;
        planSettings.resumedPath = *command.resume;
        earlier.ListJobs(listed);
        PlaceResumedReport(command, settings);
    } else {
        settings.report = command.report;
    }
    // The copies are private files of the run, which a stop removes too: the run watches for
    // stops before it makes them. A dry run makes nothing.
    ScratchDirectory scratch;
    HostProcesses children;
    SystemError failure;
    if (!command.dryRun && !scratch.Make(failure)) {
        const std::string& parent = scratch.Parent();
        return HostError(
            parent.empty() ? "cannot make a temporary directory: " + failure.text
                           : parent + ": cannot make a temporary directory in it: " + failure.text);
    }
    std::vector<ListedJob> jobs;
    if (!ReadListedJobs(listed, planSettings.shard, command.dryRun ? nullptr : &scratch, children,
                        jobs)) {
        return kHostError;
    }
    JobLibrary library;
    const std::optional<std::string> path = LoadLibrary(command, library);
    if (!path) return kHostError;
    // The directories before the plan: their file systems tell how they compare names.
    if (!command.dryRun && (!MakeDirectory(command.logDir) || !MakeDirectory(command.stateDir))) {
        return kHostError;
    }
    std::vector<PlannedJob> plan;
    {
        FileKeys keys;
        plan =
            PlanBatch(jobs, planSettings, [&](const std::string& file) { return keys.Key(file); });
    }
    if (command.dryRun) return PrintPlan(plan);
    settings.jobs = static_cast<std::size_t>(command.jobs);
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(PathFromUtf8(*path), error);
    settings.library = error ? *path : Utf8FromPath(absolute);
    settings.logDir = command.logDir;
    settings.stateDir = command.stateDir;
    settings.retries = static_cast<std::size_t>(command.retries);
    settings.timeoutSeconds = command.timeout;
    settings.haltAfter = static_cast<std::size_t>(command.haltAfter);
    return RunBatch(settings, plan, scratch, children);
}

int Run(const HostCommand& command) {
    std::vector<std::string> files;
    std::vector<std::string> warnings;
    SystemError error;
    const bool listed = ExpandJobList(command.jobFiles, files, warnings, error);
    for (const std::string& warning : warnings) {
        std::fprintf(stderr, "ZYLBatch: %s\n", ShownText(warning).c_str());
    }
    if (!listed) return HostError(error.text);
    // What only a run of child hosts does, it does for one job file too.
    const bool batchOnly = command.shard || command.resume || command.retries != 0 ||
                           command.timeout != 0 || command.haltAfter != 0 || command.dryRun;
    if (files.size() == 1 && !batchOnly) return RunJobFileInThisProcess(command, files.front());
    return RunBatchOfJobFiles(command, files);
}

int CallCommandLineEntry(const HostCommand& command, const std::string& programName) {
    JobLibrary library;
    if (!LoadLibrary(command, library)) return kHostError;
    HostOutput output;
    if (!OpenOutput(command.log, command.state, output)) return kHostError;
    output.WatchFor(kGeneratorNotFoundLine);
    output.Attach();
    std::vector<std::string> arguments{programName};
    arguments.insert(arguments.end(), command.arguments.begin(), command.arguments.end());
    const int answer = RunCommandLineEntry(arguments, library.BatchMainQST());
    if (!CloseOutput(output)) return kHostError;
    if (output.WatchedLineLogged()) HostError(GeneratorNotFoundText());
    // The entry answers 1 and 2 without a line of its own: the host says what it wanted, and 2
    // comes with one line as a host error does.
    if (command.arguments.size() != kCommandLineEntryArguments) {
        const std::string message =
            "ZYLBatch: qst: takes three ARGs, " + std::to_string(command.arguments.size()) +
            " given (the entry answered " + std::to_string(answer) + ")\n" + QstUsageText();
        std::fputs(message.c_str(), stderr);
    } else if (answer == kQstNoDirectory) {
        HostError("qst: the environment declares no directory to index: " + InstallPathText() +
                  " (it names the install roots, and without one no other directory counts)");
    }
    return answer;
}

}  // namespace

int RunHostProgram(const std::vector<std::string>& args) {
    const std::vector<std::string> options(args.empty() ? args.begin() : args.begin() + 1,
                                           args.end());
    const CommandLineResult parsed = ParseHostCommandLine(options);
    if (!parsed.command) return HostError(parsed.error + " (see ZYLBatch --help)");
    const HostCommand& command = *parsed.command;
    switch (command.kind) {
        case HostCommand::Kind::Help:
            std::fputs(HelpText().c_str(), stdout);
            return kSucceeded;
        case HostCommand::Kind::Version:
            std::fputs(VersionText().c_str(), stdout);
            return kSucceeded;
        case HostCommand::Kind::Run:
            return Run(command);
        case HostCommand::Kind::CommandLineEntry:
            return CallCommandLineEntry(command, args.empty() ? "ZYLBatch" : args.front());
    }
    return kHostError;
}

}  // namespace ZYLBatch
