// The host program's command line:
//   ZYLBatch run JOBFILE... [--library FILE] [--log FILE] [--state FILE] [--jobs N]
//                [--log-dir DIR] [--state-dir DIR] [--report FILE] [--shard I/N]
//                [--resume REPORT] [--retries N] [--timeout SECONDS] [--halt-after N]
//                [--dry-run]
//   ZYLBatch qst [--library FILE] [--log FILE] [--] [ARG...]
//   ZYLBatch --help | --version
// The options are one table (HostCommandLine.cpp): an option is added there, with its help line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runner/Shard.h"

namespace ZYLBatch {

struct HostCommand {
    enum class Kind { Run, CommandLineEntry, Help, Version };
    Kind kind = Kind::Help;
    std::vector<std::string> jobFiles;    // run: job files and directories, in order
    std::optional<std::string> library;   // run, qst
    std::optional<std::string> log;       // run, qst
    std::optional<std::string> state;     // run
    std::vector<std::string> arguments;   // qst: the ARGs as given
    long repeat = 1;                      // run: how many times the job runs (for testing)
    long jobs = 1;                        // run: jobs at once; 0 for the number of processors
    std::optional<std::string> logDir;    // run: DIR/<job file name>.log for each job
    std::optional<std::string> stateDir;  // run: DIR/<job file name>.states for each job
    std::optional<std::string> report;    // run: the JSON Lines report
    std::optional<ShardRequest> shard;    // run: only this part of the job list
    std::optional<std::string> resume;    // run: the report whose succeeded jobs are left out
    long retries = 0;                     // run: how many times a failed job starts again
    long timeout = 0;                     // run: seconds a job may take; 0 for no limit
    long haltAfter = 0;                   // run: no new job after this many failed; 0: never
    bool dryRun = false;                  // run: print what each job would do, start none
    // run: the job file is a batch run's checked copy of this one, which messages name
    std::optional<std::string> jobName;
};

struct CommandLineResult {
    std::optional<HostCommand> command;
    std::string error;  // one line, when there is no command
};

// args: the program's arguments without its name, UTF-8.
CommandLineResult ParseHostCommandLine(const std::vector<std::string>& args);

std::string HelpText();
// The usage of qst with its three ARGs, for a call with another number of them.
std::string QstUsageText();
std::string VersionText();

}  // namespace ZYLBatch
