#include "HostProgram.h"

#include <cstdio>
#include <string>

#include "HostCommandLine.h"
#include "HostFiles.h"
#include "HostOutput.h"
#include "JobFile.h"
#include "JobFileNames.h"
#include "JobLibrary.h"
#include "JobRunner.h"

namespace ZYLBatch {

namespace {

constexpr int kHostError = 2;
// The overwrite choice, the output directory and the output file name.
constexpr std::size_t kCommandLineEntryArguments = 3;

// A job file holds a few parameters: one past this size is refused, read no further than that.
constexpr std::size_t kJobFileLimit = 4u << 20;
constexpr const char* kJobFileLimitText = "4 MiB (4194304 bytes)";

int HostError(const std::string& message) {
    std::fprintf(stderr, "ZYLBatch: %s\n", message.c_str());
    return kHostError;
}

// Loads the library that the command names, or the default one. False after the error line.
bool LoadLibrary(const HostCommand& command, JobLibrary& library) {
    const std::string path = command.library ? *command.library : DefaultJobLibraryPath();
    if (path.empty()) {
        HostError("the job library: not found next to the program: name it with --library FILE");
        return false;
    }
    std::string cause;
    if (!library.Load(path, cause)) {
        HostError(path + ": cannot load the job library: " + cause);
        return false;
    }
    const bool hasEntry = command.kind == HostCommand::Kind::Run
                              ? library.BatchMain() != nullptr
                              : library.BatchMainQST() != nullptr;
    if (!hasEntry) {
        const char* entry = command.kind == HostCommand::Kind::Run ? "batchmain" : "batchmainQST";
        HostError(path + ": the job library lacks its entry point " + entry);
        return false;
    }
    return true;
}

bool ReadJobFile(const std::string& path, ZYLHost::BatchSetup& setup) {
    std::string text;
    std::string cause;
    if (!ReadFileUpTo(path, kJobFileLimit, text, cause)) {
        HostError(path + ": cannot read the job file: " + cause);
        return false;
    }
    if (text.size() > kJobFileLimit) {
        HostError(path + ": cannot read the job file: larger than the limit of " +
                  std::string(kJobFileLimitText));
        return false;
    }
    JobFileResult parsed = ParseJobFile(text);
    if (!parsed.setup) {
        HostError(path + ":" + std::to_string(parsed.error.line) + ": " + parsed.error.cause);
        return false;
    }
    // A misspelt name would only show as a parameter that the job cannot get.
    for (const JobFileNameWarning& warning : UnknownNameWarnings(parsed.names)) {
        std::fprintf(stderr, "ZYLBatch: %s:%d: %s\n", path.c_str(), warning.line,
                     warning.text.c_str());
    }
    setup = std::move(*parsed.setup);
    return true;
}

bool OpenOutput(const HostCommand& command, HostOutput& output) {
    std::string file;
    std::string cause;
    if (!output.Open(command.log, command.state, file, cause)) {
        HostError(file + ": cannot open for writing: " + cause);
        return false;
    }
    return true;
}

bool CloseOutput(HostOutput& output) {
    std::string file;
    std::string cause;
    if (!output.Close(file, cause)) {
        HostError(file + ": cannot write: " + cause);
        return false;
    }
    return true;
}

int Run(const HostCommand& command) {
    // Everything that can fail before the job is checked first: a host error runs no job and
    // touches neither the log nor the state file.
    ZYLHost::BatchSetup setup;
    if (!ReadJobFile(command.jobFile, setup)) return kHostError;
    JobLibrary library;
    if (!LoadLibrary(command, library)) return kHostError;
    HostOutput output;
    if (!OpenOutput(command, output)) return kHostError;
    output.Attach();
    bool allSucceeded = true;
    for (long i = 0; i < command.repeat; ++i) {
        if (RunJob(setup, library.BatchMain()) != 0) allSucceeded = false;
    }
    if (!CloseOutput(output)) return kHostError;
    return allSucceeded ? 0 : 1;
}

int CallCommandLineEntry(const HostCommand& command, const std::string& programName) {
    JobLibrary library;
    if (!LoadLibrary(command, library)) return kHostError;
    HostOutput output;
    if (!OpenOutput(command, output)) return kHostError;
    output.Attach();
    std::vector<std::string> arguments{programName};
    arguments.insert(arguments.end(), command.arguments.begin(), command.arguments.end());
    const int answer = RunCommandLineEntry(arguments, library.BatchMainQST());
    if (!CloseOutput(output)) return kHostError;
    // The entry answers 1 without a line of its own: the host says what it wanted.
    if (command.arguments.size() != kCommandLineEntryArguments) {
        const std::string message =
            "ZYLBatch: qst: takes three ARGs, " + std::to_string(command.arguments.size()) +
            " given (the entry answered " + std::to_string(answer) + ")\n" + QstUsageText();
        std::fputs(message.c_str(), stderr);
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
