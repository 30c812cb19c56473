#include "report/ResumeReport.h"

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "HostFiles.h"
#include "report/JsonText.h"

namespace ZYLBatch {

namespace {

// A report of a million jobs stays well below this.
constexpr std::size_t kReportLimit = std::size_t{1} << 30;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Where the JSON string literal that starts at text[at] ends, just past its closing quote; npos
// when it does not end.
std::size_t LiteralEnd(std::string_view text, std::size_t at) {
    if (at >= text.size() || text[at] != '"') return std::string_view::npos;
    for (std::size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] == '\\') {
            ++i;
        } else if (text[i] == '"') {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

// The JSON string literal that starts at text[at], quotes included; empty when it does not end.
std::string StringLiteral(std::string_view text, std::size_t at) {
    const std::size_t end = LiteralEnd(text, at);
    if (end == std::string_view::npos) return {};
    return std::string(text.substr(at, end - at));
}

// The value of a string field after the job's own: no escaped text holds ',"' (every quote in a
// string is escaped), so the first match is the field.
std::string FieldAfter(std::string_view line, std::size_t from, const std::string& name) {
    const std::string key = ",\"" + name + "\":";
    const std::size_t at = line.find(key, from);
    if (at == std::string::npos) return {};
    return StringLiteral(line, at + key.size());
}

// Whether the line is one JSON object that its last byte closes: a line cut anywhere before its
// end leaves a string, an array or the object open.
bool IsWholeObject(std::string_view line) {
    if (line.empty() || line.front() != '{') return false;
    std::size_t depth = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            const std::size_t end = LiteralEnd(line, i);
            if (end == std::string_view::npos) return false;
            i = end - 1;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if ((c == '}' || c == ']') && --depth == 0) {
            return i + 1 == line.size();
        }
    }
    return false;
}

// The literal with each "\\" (a backslash) and "\/" as "/", other escapes as they stand.
std::string SeparatorBlind(const std::string& literal) {
    std::string blind;
    blind.reserve(literal.size());
    for (std::size_t i = 0; i < literal.size(); ++i) {
        if (literal[i] == '\\' && i + 1 < literal.size()) {
            const char escaped = literal[++i];
            if (escaped == '\\' || escaped == '/') {
                blind += '/';
            } else {
                blind += '\\';
                blind += escaped;
            }
        } else {
            blind += literal[i];
        }
    }
    return blind;
}

bool IsSuccessWith(const EarlierOutcome& outcome, const std::string& content) {
    return outcome.succeeded && outcome.content == content;
}

void ReadJobLine(std::string_view line, EarlierOutcomes& outcomes) {
    static const std::string head = "{\"job\":";
    static const std::string summary = "{\"summary\":true,";
    if (line.compare(0, summary.size(), summary) == 0 && IsWholeObject(line)) {
        const std::string shard = FieldAfter(line, summary.size() - 1, "shard");
        outcomes.RecordPart(shard.empty() ? std::nullopt : JsonStringValue(shard));
        return;
    }
    if (line.compare(0, head.size(), head) != 0 || !IsWholeObject(line)) return;
    const std::string job = StringLiteral(line, head.size());
    if (job.empty()) return;
    const std::size_t rest = head.size() + job.size();
    EarlierOutcome outcome;
    outcome.succeeded = FieldAfter(line, rest, "outcome") == "\"succeeded\"";
    const std::string content = FieldAfter(line, rest, "content");
    if (content.size() > 2) outcome.content = content.substr(1, content.size() - 2);
    outcome.index = JsonStringValue(FieldAfter(line, rest, "index"));
    outcomes.Record(job, outcome);
    // Each job's line names the part that ran it, so that a report that a killed run left without
    // its summary still names its part (a report older than the field names none).
    static const std::string shardKey = ",\"shard\":";
    const std::size_t shard = line.find(shardKey, rest);
    if (shard != std::string_view::npos) {
        const std::string part = StringLiteral(line, shard + shardKey.size());
        outcomes.RecordPart(part.empty() ? std::nullopt : JsonStringValue(part));
    }
}

}  // namespace

void EarlierOutcomes::Record(const std::string& jobLiteral, const EarlierOutcome& outcome) {
    m_byName[jobLiteral] = outcome;
    m_bySeparatorBlindName[SeparatorBlind(jobLiteral)] = outcome;
}

std::string EarlierOutcomes::SeparatorBlindName(const std::string& jobLiteral) {
    return SeparatorBlind(jobLiteral);
}

void EarlierOutcomes::RecordPart(const std::optional<std::string>& part) {
    if (std::find(m_parts.begin(), m_parts.end(), part) == m_parts.end()) m_parts.push_back(part);
}

void EarlierOutcomes::ListJobs(const std::vector<std::string>& jobFiles) {
    std::map<std::string, std::string> spelling;
    for (const std::string& jobFile : jobFiles) {
        const std::string literal = JsonString(jobFile);
        const std::string blind = SeparatorBlind(literal);
        const auto first = spelling.emplace(blind, literal).first;
        if (first->second != literal) m_spelledApart.insert(blind);
    }
}

bool EarlierOutcomes::SucceededWith(const std::string& jobFile, const std::string& content) const {
    // The line of a name the report could not write whole may be another job file's: two names
    // that differ only in bytes that are not UTF-8 are one text there.
    if (!JsonStringKeepsWhole(jobFile)) return false;
    const std::string literal = JsonString(jobFile);
    const std::string blindName = SeparatorBlind(literal);
    const auto blind = m_bySeparatorBlindName.find(blindName);
    if (blind == m_bySeparatorBlindName.end() || !IsSuccessWith(blind->second, content)) {
        return false;
    }
    // A line of the name spelt otherwise is this job's own, written on the other system.
    if (m_spelledApart.count(blindName) == 0) return true;
    const auto spelt = m_byName.find(literal);
    return spelt == m_byName.end() || IsSuccessWith(spelt->second, content);
}

bool ReadEarlierOutcomes(const std::string& path, EarlierOutcomes& outcomes, SystemError& error) {
    std::string text;
    if (!ReadRegularFileUpTo(path, kReportLimit, text, error)) return false;
    if (text.size() > kReportLimit) {
        error = ZYLSystem::ErrnoInWords(EFBIG, "larger than the limit of 1 GiB");
        return false;
    }
    const std::string_view report = text;
    // The search for line ends looks at each byte twice at most, whatever they are: the next LF
    // is looked for again only once the lines that bare CRs end have passed it. The LF of a CR LF
    // ends an empty line.
    std::size_t lineFeed = std::min(report.find('\n'), report.size());
    for (std::size_t at = 0; at < report.size();) {
        if (report[at] == '\n' || report[at] == '\r') {
            ++at;
            continue;
        }
        if (lineFeed < at) lineFeed = std::min(report.find('\n', at), report.size());
        const std::size_t length =
            std::min(lineFeed - at, report.substr(at, lineFeed - at).find('\r'));
        std::string_view line = report.substr(at, length);
        if (line.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0) {
            line.remove_prefix(kByteOrderMark.size());
        }
        ReadJobLine(line, outcomes);
        at += length;
    }
    return true;
}

}  // namespace ZYLBatch
