#include "HostCommandLine.h"

#include <CLI/CLI.hpp>
#include <algorithm>

namespace ZYLBatch {

std::string HelpText() {
    return "Usage:\n"
           "  ZYLBatch run JOBFILE [--library FILE] [--log FILE] [--state FILE]\n"
           "  ZYLBatch qst [--library FILE] [--log FILE] [--] [ARG...]\n"
           "  ZYLBatch --help\n"
           "  ZYLBatch --version\n"
           "\n"
           "run   runs the batch job that JOBFILE describes through the job library's batchmain.\n"
           "      Exit status 0 when the job succeeded, 1 when it failed.\n"
           "qst   calls the job library's batchmainQST with the program's name and the ARGs\n"
           "      (overwrite, output directory, output file name) and exits with its answer.\n"
           "\n"
           "Options:\n"
           "  --library FILE  the job library (default: the one installed with ZYLBatch)\n"
           "  --log FILE      write the batch log to FILE, created or truncated (default:\n"
           "                  standard output)\n"
           "  --state FILE    append each published state to FILE, one decimal line each\n"
           "  --help          show this text\n"
           "  --version       show the version\n"
           "\n"
           "A host error (usage, an unreadable or malformed job file, a library that cannot be\n"
           "loaded or lacks its entry point) gives one line on standard error and exit status 2.\n"
           "The job file and the options: docs/HOST.md.\n";
}

std::string VersionText() {
    return std::string("ZYLBatch ") + ZYL_VERSION + "\n";
}

namespace {

bool ParseCount(const std::string& text, long& count) {
    if (text.empty() || text.size() > 10) return false;
    // Ten digits overflow a 32-bit long (Windows): the sum is kept in 64 bits.
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 1000000000LL) return false;
    count = static_cast<long>(value);
    return true;
}

}  // namespace

CommandLineResult ParseHostCommandLine(const std::vector<std::string>& args) {
    HostCommand command;
    CLI::App app("The batch host", "ZYLBatch");
    app.set_help_flag("-h,--help");
    app.set_version_flag("--version", VersionText());
    app.require_subcommand(1);
    // On Windows the parser would take "/out" for an option; the subcommands inherit this.
    app.allow_windows_style_options(false);

    CLI::App* run = app.add_subcommand("run", "run a batch job described by a job file");
    run->fallthrough();
    run->add_option("JOBFILE", command.jobFile, "the job file")->required();
    run->add_option("--library", command.library, "the job library");
    run->add_option("--log", command.log, "the batch log");
    run->add_option("--state", command.state, "the published states");
    // Runs the same job again and again in one process: for load tests, not documented in --help.
    std::string repeat = "1";
    run->add_option("--repeat", repeat, "run the job N times")->group("");

    CLI::App* qst = app.add_subcommand("qst", "call the command-line entry");
    qst->fallthrough();
    qst->add_option("--library", command.library, "the job library");
    qst->add_option("--log", command.log, "the batch log");
    qst->add_option("ARG", command.arguments, "the arguments handed to batchmainQST");

    CommandLineResult result;
    // Left to the parser, a mistyped command would only be reported as a missing one.
    if (!args.empty() && !args.front().empty() && args.front().front() != '-' &&
        args.front() != "run" && args.front() != "qst") {
        result.error = "unknown command \"" + args.front() + "\" (known: run, qst)";
        return result;
    }
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        command.kind = HostCommand::Kind::Help;
        result.command = command;
        return result;
    } catch (const CLI::CallForVersion&) {
        command.kind = HostCommand::Kind::Version;
        result.command = command;
        return result;
    } catch (const CLI::ParseError& error) {
        result.error = error.what();
        std::replace(result.error.begin(), result.error.end(), '\n', ' ');
        return result;
    }
    if (!ParseCount(repeat, command.repeat)) {
        result.error = "--repeat: not a count from 1 to 1000000000: " + repeat;
        return result;
    }
    command.kind = run->parsed() ? HostCommand::Kind::Run : HostCommand::Kind::CommandLineEntry;
    result.command = command;
    return result;
}

}  // namespace ZYLBatch
