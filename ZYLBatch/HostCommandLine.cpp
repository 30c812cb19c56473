#include "HostCommandLine.h"

#include <cstdint>
#include <optional>
#include <set>

#include "ZYLWholeNumber.h"
#include "job/JobFileNames.h"

namespace ZYLBatch {

namespace {

// The commands an option belongs to, as bits.
enum CommandBits : unsigned { kRun = 1, kQst = 2, kBoth = kRun | kQst };

// Stores an option's value; answers the cause when the value is not acceptable, or empty.
using StoreValue = std::string (*)(HostCommand& command, const std::string& value);

struct OptionSpec {
    const char* name;       // "--log"
    const char* valueName;  // "FILE"; null for an option without a value
    unsigned commands;      // CommandBits
    const char* help;       // null: not shown in --help
    StoreValue store;
};

// Stores a decimal count from low to high; answers the cause when the text is not one, or empty.
std::string StoreCount(const std::string& text, long low, long high, long& count) {
    const std::optional<std::uint64_t> value = ZYLSystem::ParseWholeNumber(
        text, static_cast<std::uint64_t>(low), static_cast<std::uint64_t>(high));
    if (!value) {
        return text + ": not a count from " + std::to_string(low) + " to " + std::to_string(high);
    }
    count = static_cast<long>(*value);
    return {};
}

// Stores a text option's value in its member of the command; every text is acceptable.
template <std::optional<std::string> HostCommand::*Member>
std::string StoreText(HostCommand& command, const std::string& value) {
    command.*Member = value;
    return {};
}

// The job library's file: an empty one would be taken for the default, which it is not.
std::string StoreLibrary(HostCommand& command, const std::string& value) {
    if (value.empty()) return "the value is empty: name the job library's FILE";
    command.library = value;
    return {};
}

std::string StoreShard(HostCommand& command, const std::string& value) {
    std::string cause;
    command.shard = ParseShard(value, cause);
    return cause;
}

// Every option of every command. --help and --version are answered wherever they stand.
const OptionSpec kOptions[] = {
    {"--library", "FILE", kBoth, "the job library (default: the one installed with ZYLBatch)",
     StoreLibrary},
    {"--log", "FILE", kBoth,
     "write the batch log to FILE, created or truncated (default: standard output)",
     StoreText<&HostCommand::log>},
    {"--state", "FILE", kRun, "append each published state to FILE, one decimal line each",
     StoreText<&HostCommand::state>},
    {"--jobs", "N", kRun, "run up to N jobs at once (default 1; 0: one per processor)",
     [](HostCommand& c, const std::string& v) { return StoreCount(v, 0, 4096, c.jobs); }},
    {"--log-dir", "DIR", kRun, "write each job's log to DIR/<job file name>.log",
     StoreText<&HostCommand::logDir>},
    {"--state-dir", "DIR", kRun, "append each job's states to DIR/<job file name>.states",
     StoreText<&HostCommand::stateDir>},
    {"--report", "FILE", kRun, "write a JSON Lines report of the jobs to FILE",
     StoreText<&HostCommand::report>},
    {"--shard", "I/N", kRun,
     "run the I-th of N parts of the job list; auto: the task of a Slurm job array; auto/N: "
     "part JOB_COMPLETION_INDEX (from 0) of N",
     StoreShard},
    {"--resume", "REPORT", kRun,
     "run only the jobs that did not succeed in REPORT, or whose job file changed since; the "
     "report is appended to REPORT unless --report names another file",
     StoreText<&HostCommand::resume>},
    {"--retries", "N", kRun, "start a failed job again, up to N times (default 0)",
     [](HostCommand& c, const std::string& v) { return StoreCount(v, 0, 100, c.retries); }},
    {"--timeout", "SECONDS", kRun,
     "stop a job that runs longer, as a stop does, and report it timed out",
     [](HostCommand& c, const std::string& v) { return StoreCount(v, 1, 31536000, c.timeout); }},
    {"--halt-after", "N", kRun, "start no new job once N jobs have failed or timed out",
     [](HostCommand& c, const std::string& v) { return StoreCount(v, 1, 1000000, c.haltAfter); }},
    {"--dry-run", nullptr, kRun,
     "check the jobs as a run would and print, for each job of the part, its part, what the run "
     "would do (run, skip, invalid), its index and why; starts no job (exit 0, or 2 when a job "
     "is invalid)",
     [](HostCommand& c, const std::string&) {
         c.dryRun = true;
         return std::string();
     }},
    // Runs the same job again and again in one process: for load tests, not shown in --help.
    {"--repeat", "N", kRun, nullptr,
     [](HostCommand& c, const std::string& v) { return StoreCount(v, 1, 1000000000, c.repeat); }},
    // A batch run's child host reads the copy of a job file that the run checked: its messages
    // name the job file itself. Not shown in --help.
    {"--job-name", "NAME", kRun, nullptr, StoreText<&HostCommand::jobName>},
    {"--help", nullptr, kBoth, "show this text",
     [](HostCommand& c, const std::string&) {
         c.kind = HostCommand::Kind::Help;
         return std::string();
     }},
    {"--version", nullptr, kBoth, "show the version",
     [](HostCommand& c, const std::string&) {
         c.kind = HostCommand::Kind::Version;
         return std::string();
     }},
};

struct CommandSpec {
    const char* name;
    unsigned bit;
    const char* operands;  // how the usage line shows the operands
};

const CommandSpec kCommands[] = {
    {"run", kRun, "JOBFILE..."},
    {"qst", kQst, "[--] OVERWRITE OUTPUTDIR FILENAME"},
};

const OptionSpec* FindOption(const std::string& name) {
    for (const OptionSpec& option : kOptions) {
        if (name == option.name) return &option;
    }
    return nullptr;
}

// "--library, --log, --state": the shown options of a command that take a value.
std::string OptionNames(unsigned command) {
    std::string names;
    for (const OptionSpec& option : kOptions) {
        if (!(option.commands & command) || !option.help || !option.valueName) continue;
        names += (names.empty() ? "" : ", ") + std::string(option.name);
    }
    return names;
}

// The option of the command that an unknown name most likely means: the one it starts, or the
// nearest within a misspelling's edits (as job-file names get it). Null when none is near.
const OptionSpec* NearestOption(const std::string& name, unsigned command) {
    const OptionSpec* nearest = nullptr;
    std::size_t nearestDistance = MisspellingDistance(name) + 1;
    for (const OptionSpec& option : kOptions) {
        if (!(option.commands & command) || !option.help) continue;
        const std::string known = option.name;
        const std::size_t distance = name.size() > 2 && known.compare(0, name.size(), name) == 0
                                         ? 0
                                         : EditDistance(name, known);
        if (distance < nearestDistance) {
            nearest = &option;
            nearestDistance = distance;
        }
    }
    return nearest;
}

bool IsNegativeNumber(const std::string& text) {
    return text.size() > 1 && text[0] == '-' &&
           text.find_first_not_of("0123456789", 1) == std::string::npos;
}

// An argument that asks to be read as an option ("-" alone and "-1" are operands).
bool LooksLikeOption(const std::string& text) {
    return text.size() > 1 && text[0] == '-' && !IsNegativeNumber(text);
}

class CommandParser {
  public:
    CommandParser(const CommandSpec& spec, HostCommand& command)
        : m_spec(spec), m_command(command) {}

    // The cause of the first fault, or empty.
    std::string Parse(const std::vector<std::string>& args) {
        bool operandsOnly = false;
        for (std::size_t i = 0; i < args.size(); ++i) {
            const std::string& arg = args[i];
            std::string cause;
            if (operandsOnly || !LooksLikeOption(arg)) {
                AddOperand(arg);
            } else if (arg == "--") {
                operandsOnly = true;
            } else if (arg == "-h") {
                m_command.kind = HostCommand::Kind::Help;
            } else {
                cause = ParseOption(args, i);
            }
            if (!cause.empty()) return cause;
            if (m_command.kind == HostCommand::Kind::Help ||
                m_command.kind == HostCommand::Kind::Version) {
                return {};
            }
        }
        if (m_spec.bit == kRun && m_command.jobFiles.empty()) {
            return "run: JOBFILE missing";
        }
        return {};
    }

  private:
    void AddOperand(const std::string& arg) {
        (m_spec.bit == kQst ? m_command.arguments : m_command.jobFiles).push_back(arg);
    }

    // args[i] is "--name" or "--name=value"; i moves past a value taken from the next argument.
    std::string ParseOption(const std::vector<std::string>& args, std::size_t& i) {
        const std::string& arg = args[i];
        const std::size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        const OptionSpec* option = FindOption(name);
        if (!option) {
            if (const OptionSpec* nearest = NearestOption(name, m_spec.bit)) {
                return name + ": unknown option of " + m_spec.name + "; did you mean " +
                       nearest->name + "?";
            }
        }
        if (!option || !(option->commands & m_spec.bit)) {
            return name + ": " + (option ? "not an option of " : "unknown option of ") +
                   m_spec.name + " (its options: " + OptionNames(m_spec.bit) + ")";
        }
        if (!m_seen.insert(option->name).second) return name + ": given twice";
        std::string value;
        if (!option->valueName) {
            if (equals != std::string::npos) return name + ": takes no value";
        } else if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size() && !LooksLikeOption(args[i + 1])) {
            value = args[++i];
        } else {
            return name + ": " + option->valueName + " missing (" + name + " " + option->valueName +
                   ", or " + name + "=" + option->valueName + ")";
        }
        const std::string cause = option->store(m_command, value);
        return cause.empty() ? cause : name + ": " + cause;
    }

    const CommandSpec& m_spec;
    HostCommand& m_command;
    std::set<std::string> m_seen;
};

// --help and --version, each shown on a usage line of its own rather than after a command.
bool StandsAlone(const OptionSpec& option) {
    const std::string name = option.name;
    return name == "--help" || name == "--version";
}

// "  ZYLBatch run JOBFILE [--library FILE] ... [--dry-run]": every shown option of the command.
// Continuation lines stand under the first operand, and no line passes 80 columns.
std::string UsageLine(const CommandSpec& command) {
    std::string text;
    std::string line = "  ZYLBatch " + std::string(command.name);
    const std::string indent(line.size(), ' ');
    const auto add = [&](const std::string& part) {
        if (line.size() + 1 + part.size() > 80) {
            text += line + "\n";
            line = indent;
        }
        line += " " + part;
    };
    if (command.bit == kRun) add(command.operands);
    for (const OptionSpec& option : kOptions) {
        if ((option.commands & command.bit) && option.help && !StandsAlone(option)) {
            add(std::string("[") + option.name +
                (option.valueName ? std::string(" ") + option.valueName : "") + "]");
        }
    }
    if (command.bit != kRun) add(command.operands);
    return text + line + "\n";
}

// The option's column and its help, the help's words wrapped at 80 columns under its first.
std::string WrappedHelp(const std::string& left, const std::string& help) {
    std::string text;
    std::string line = left;
    const std::string indent(left.size(), ' ');
    std::size_t at = 0;
    while (at < help.size()) {
        std::size_t end = help.find(' ', at);
        if (end == std::string::npos) end = help.size();
        const std::string word = help.substr(at, end - at);
        if (line.size() > indent.size() && line.size() + 1 + word.size() > 80) {
            text += line + "\n";
            line = indent;
        }
        line += (line.size() > indent.size() ? " " : "") + word;
        at = end + 1;
    }
    return text + line + "\n";
}

const char kQstArguments[] =
    "      OVERWRITE 1 replaces an existing index; OUTPUTDIR the index's directory; FILENAME\n"
    "      its file name without .ZYLNxoIdx.\n";

}  // namespace

std::string QstUsageText() {
    return "Usage:\n" + UsageLine(kCommands[1]) + kQstArguments;
}

std::string HelpText() {
    std::string text = "Usage:\n";
    for (const CommandSpec& command : kCommands) text += UsageLine(command);
    for (const OptionSpec& option : kOptions) {
        if (StandsAlone(option)) text += std::string("  ZYLBatch ") + option.name + "\n";
    }
    text +=
        "\n"
        "run   runs the batch job that JOBFILE describes through the job library's batchmain.\n"
        "      Several JOBFILEs (a directory: its *.job files by name) run one after the other,\n"
        "      or --jobs at once, each in a host process of its own. Exit status 0 when every\n"
        "      job succeeded, 1 when one failed. --shard, --resume, --retries, --timeout and\n"
        "      --halt-after split a batch over many machines and pick it up where it stopped.\n"
        "qst   calls the job library's batchmainQST with the program's name and three ARGs; it\n"
        "      indexes the directories that the environment declares.\n";
    text += kQstArguments;
    text += "\nOptions:\n";
    for (const OptionSpec& option : kOptions) {
        if (!option.help) continue;
        std::string left = std::string("  ") + option.name;
        if (option.valueName) left += std::string(" ") + option.valueName;
        left.resize(left.size() < 20 ? 20 : left.size() + 1, ' ');
        text += WrappedHelp(left, option.help);
    }
    text +=
        "\n"
        "Environment, read by the job (without ZYLInstallPath no generator is found):\n"
        "  ZYLInstallPath    install roots, \";\"-separated; the generator is\n"
        "                    <root>\\code\\bin\\ZYLVmoGenerateIdx.exe in the first root that holds "
        "it\n"
        "  ZYLKnowledgePath  knowledge directories, <root>\\resources\\knowledge, \";\"-separated\n"
        "  ZYLGraphicPath    graphic directories, <root>\\resources\\graphic, \";\"-separated\n"
        "  TRV_QST_OUT       when set, run redirects the job's directories into TRV_QST_TMP\n"
        "  TRV_QST_TMP       the scratch directory of that mode\n"
        "\n"
        "Exit status:\n"
        "  run   0 the job (every job) succeeded; 1 it (one of them) failed (see the log), or\n"
        "        one of several could not run (invalid: its job file, or an index another job\n"
        "        writes too; the others ran), or the run halted; 3 every job that did not\n"
        "        succeed timed out (retry with --resume); ended by a signal: stopped (retry\n"
        "        with --resume)\n"
        "  qst   the entry's answer: 0 success; 1 not three ARGs (usage on standard error), or\n"
        "        OUTPUTDIR or FILENAME empty; 2 the environment declares no directory; 3 to 10\n"
        "        the generation run failed (the batch log says why)\n"
        "  both  2 with a line \"ZYLBatch: ...\" on standard error: a host error. Found before\n"
        "        the job (command line, the job file of a single job, library, opening the log\n"
        "        or state file): no job runs. A log or state file that could not be written\n"
        "        to the end: reported after the job ran. --dry-run: a job is invalid.\n"
        "\n"
        "Every message, its cause and its fix: HOST.md, installed as\n"
        "<prefix>/" ZYL_INSTALL_DOCDIR "/HOST.md (docs/HOST.md in the sources).\n";
    return text;
}

std::string VersionText() {
    return std::string("ZYLBatch ") + ZYL_VERSION + "\n";
}

CommandLineResult ParseHostCommandLine(const std::vector<std::string>& args) {
    CommandLineResult result;
    HostCommand command;
    if (args.empty()) {
        result.error = "no command given (known: run, qst)";
        return result;
    }
    const std::string& first = args.front();
    if (first == "--help" || first == "-h" || first == "--version") {
        command.kind = first == "--version" ? HostCommand::Kind::Version : HostCommand::Kind::Help;
        result.command = command;
        return result;
    }
    // As after a command: "--help=x" is --help with a value, not an unknown command.
    const std::string firstName = first.substr(0, first.find('='));
    if (firstName != first && (firstName == "--help" || firstName == "--version")) {
        result.error = firstName + ": takes no value";
        return result;
    }
    for (const CommandSpec& spec : kCommands) {
        if (first != spec.name) continue;
        command.kind =
            spec.bit == kRun ? HostCommand::Kind::Run : HostCommand::Kind::CommandLineEntry;
        result.error = CommandParser(spec, command)
                           .Parse(std::vector<std::string>(args.begin() + 1, args.end()));
        if (result.error.empty()) result.command = command;
        return result;
    }
    result.error = first + ": " +
                   (LooksLikeOption(first) ? "an option before the command, or " : "") +
                   "unknown command (known: run, qst)";
    return result;
}

}  // namespace ZYLBatch
