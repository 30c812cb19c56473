#include "HostProgram.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "BatchReport.h"
#include "ChildHosts.h"
#include "GeneratorLookup.h"
#include "HostCommandLine.h"
#include "HostError.h"
#include "HostFiles.h"
#include "HostOutput.h"
#include "IndexPath.h"
#include "JobContent.h"
#include "JobFile.h"
#include "JobFileNames.h"
#include "JobInThisProcess.h"
#include "JobLibrary.h"
#include "JobList.h"
#include "JobOutcome.h"
#include "JobsInChildHosts.h"
#include "LoggedCommand.h"
#include "ResumeReport.h"
#include "ScratchDirectory.h"
#include "Shard.h"
#include "ShownText.h"
#include "platform/ZYLFoundation.h"

namespace ZYLBatch {

namespace {

const char* ZYLGetEnvLookup(const char* name) {
    return ZYLGetEnv(name);
}

// The overwrite choice, the output directory and the output file name.
constexpr std::size_t kCommandLineEntryArguments = 3;
// The command-line entry's answer when the environment declares no directory.
constexpr int kQstNoDirectory = 2;

// A job file holds a few parameters: one past this size is refused, read no further than that.
constexpr std::size_t kJobFileLimit = 4u << 20;
constexpr const char* kJobFileLimitText = "4 MiB (4194304 bytes)";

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

// Reads and checks the job file at path; messages name it name. A job file that a batch run has
// already checked gives no warnings again. The text read, when text is given.
bool ReadJobFile(const std::string& path, const std::string& name, bool warn,
                 ZYLHost::BatchSetup& setup, std::string* text = nullptr) {
    std::string content;
    SystemError error;
    if (!ReadRegularFileUpTo(path, kJobFileLimit, content, error)) {
        HostError(name + ": cannot read the job file: " + error.text);
        return false;
    }
    if (content.size() > kJobFileLimit) {
        HostError(name + ": cannot read the job file: larger than the limit of " +
                  std::string(kJobFileLimitText));
        return false;
    }
    JobFileResult parsed = ParseJobFile(content);
    if (!parsed.setup) {
        HostError(name + ":" + std::to_string(parsed.error.line) + ": " + parsed.error.cause);
        return false;
    }
    // A misspelt name would only show as a parameter that the job cannot get.
    for (const JobFileNameWarning& warning : UnknownNameWarnings(parsed.names)) {
        if (!warn) break;
        const std::string line = name + ":" + std::to_string(warning.line) + ": " + warning.text;
        std::fprintf(stderr, "ZYLBatch: %s\n", ShownText(line).c_str());
    }
    setup = std::move(*parsed.setup);
    if (text) *text = std::move(content);
    return true;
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

// The log and state files of a job that runs in this process: as named, or in the directories.
bool PlaceOutput(const HostCommand& command, const std::string& jobFile,
                 std::optional<std::string>& log, std::optional<std::string>& state) {
    log = command.log;
    state = command.state;
    const auto place = [&](const std::optional<std::string>& directory, const char* suffix,
                           std::optional<std::string>& file) {
        if (!directory) return true;
        SystemError error;
        if (!MakeDirectories(*directory, error)) {
            HostError(*directory + ": cannot make the directory: " + error.text);
            return false;
        }
        file = JobFileInDirectory(*directory, jobFile, suffix);
        return true;
    };
    return place(command.logDir, ".log", log) && place(command.stateDir, ".states", state);
}

// One job file, run in this process as many times as --repeat says.
int RunJobFileInThisProcess(const HostCommand& command, const std::string& path) {
    const std::string jobFile = command.jobName ? *command.jobName : path;
    // Everything that can fail before the job is checked first: a host error runs no job and
    // touches neither the log nor the state file.
    ZYLHost::BatchSetup setup;
    std::string text;
    if (!ReadJobFile(path, jobFile, !command.jobName, setup, &text)) return kHostError;
    JobLibrary library;
    if (!LoadLibrary(command, library)) return kHostError;
    std::optional<std::string> log;
    std::optional<std::string> state;
    if (!PlaceOutput(command, jobFile, log, state)) return kHostError;
    // The report before the log and the state file, which a refused run must leave as they are.
    SystemError error;
    BatchReport report;
    if (command.report && !report.Open(*command.report, error)) {
        return HostError(*command.report + ": cannot open for writing: " + error.text);
    }
    HostOutput output;
    if (!OpenOutput(log, state, output)) return kHostError;
    JobRecord record;
    if (command.report) {
        output.Record();
        record.jobFile = jobFile;
        record.index = JobIndexPath(setup);
        record.log = log;
        record.content = JobContentKey(text);
    }
    output.WatchFor(kGeneratorNotFoundLine);
    output.Attach();
    record.start = std::chrono::system_clock::now();
    const auto begin = std::chrono::steady_clock::now();
    int answer = 0;
    for (long i = 0; i < command.repeat; ++i) {
        const int thisAnswer = RunJob(setup, library.BatchMain());
        if (thisAnswer != 0 || answer == 0) answer = thisAnswer;
    }
    int status = answer == 0 ? 0 : 1;
    if (!CloseOutput(output)) status = kHostError;
    // The log's fixed texts name neither the variable's value nor the files looked for.
    if (output.WatchedLineLogged()) HostError(GeneratorNotFoundText());
    if (!report.IsOpen()) return status;

    record.duration = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - begin);
    record.exitStatus = status;
    record.answer = answer;
    record.outcome = status == 0 ? JobRecord::Outcome::Succeeded : JobRecord::Outcome::Failed;
    record.cause = ExitStatusCause(status);
    record.states = output.RecordedStates();
    record.command = LoggedCommand(output.RecordedLog());
    BatchSummary summary;
    (status == 0 ? summary.succeeded : summary.failed) = 1;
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

// Several job files, or a run that shards, resumes, retries or limits: each job in a host
// process of its own.
int RunJobFilesInChildHosts(const HostCommand& command, const std::vector<std::string>& listed) {
    if (command.log) return HostError("--log: names one file for one job (several: --log-dir)");
    if (command.state) {
        return HostError("--state: names one file for one job (several: --state-dir)");
    }
    if (command.repeat != 1) return HostError("--repeat: takes one job file");
    if (command.jobName) return HostError("--job-name: names one job file");
    BatchSettings settings;
    std::vector<std::string> jobFiles;
    if (command.shard) {
        std::string cause;
        const std::optional<Shard> shard = ResolveShard(*command.shard, ZYLGetEnvLookup, cause);
        if (!shard) return HostError("--shard: " + cause);
        for (std::size_t i = 0; i < listed.size(); ++i) {
            if (InShard(i, *shard)) jobFiles.push_back(listed[i]);
        }
        settings.shard = ShardText(*shard);
    } else {
        jobFiles = listed;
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
        PlaceResumedReport(command, settings);
    } else {
        settings.report = command.report;
    }
    // Each job file is read once, here: its job runs a copy of what was checked, so that a job
    // file changed in the meantime changes nothing. The copies are private files of the run,
    // which a stop removes too: the run watches for stops before it makes them.
    ScratchDirectory scratch;
    ChildHosts children;
    SystemError failure;
    if (!scratch.Make(failure)) {
        return HostError("cannot make a temporary directory: " + failure.text);
    }
    std::vector<BatchJob> jobs;
    for (const std::string& jobFile : jobFiles) {
        if (children.StopRequest() != 0) {
            scratch.Remove();
            EndAsStopped(children.StopRequest());
        }
        ZYLHost::BatchSetup setup;
        std::string text;
        if (!ReadJobFile(jobFile, jobFile, true, setup, &text)) return kHostError;
        const std::string content = JobContentKey(text);
        if (earlier.SucceededWith(jobFile, content)) {
            ++settings.alreadySucceeded;
            continue;
        }
        const std::string copy = scratch.File(std::to_string(jobs.size()) + ".job");
        FileIdentity identity;
        SystemError error;
        if (!WritePrivateFile(copy, text, identity, error)) {
            return HostError(copy + ": cannot write: " + error.text);
        }
        jobs.push_back({jobFile, JobIndexPath(setup), copy, content, identity});
    }
    JobLibrary library;
    const std::optional<std::string> path = LoadLibrary(command, library);
    if (!path) return kHostError;
    settings.jobs = static_cast<std::size_t>(command.jobs);
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(PathFromUtf8(*path), error);
    settings.library = error ? *path : Utf8FromPath(absolute);
    settings.logDir = command.logDir;
    settings.stateDir = command.stateDir;
    settings.retries = static_cast<std::size_t>(command.retries);
    settings.timeoutSeconds = command.timeout;
    settings.haltAfter = static_cast<std::size_t>(command.haltAfter);
    return RunBatch(settings, jobs, scratch, children);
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
                           command.timeout != 0 || command.haltAfter != 0;
    if (files.size() == 1 && !batchOnly) return RunJobFileInThisProcess(command, files.front());
    return RunJobFilesInChildHosts(command, files);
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
            return 0;
        case HostCommand::Kind::Version:
            std::fputs(VersionText().c_str(), stdout);
            return 0;
        case HostCommand::Kind::Run:
            return Run(command);
        case HostCommand::Kind::CommandLineEntry:
            return CallCommandLineEntry(command, args.empty() ? "ZYLBatch" : args.front());
    }
    return kHostError;
}

}  // namespace ZYLBatch
