#include "ResumeReport.h"

#include <cerrno>

#include "HostFiles.h"

namespace ZYLBatch {

namespace {

// A report of a million jobs stays well below this.
constexpr std::size_t kReportLimit = std::size_t{1} << 30;

// The JSON string literal that starts at text[at], quotes included; empty when it does not end.
std::string StringLiteral(const std::string& text, std::size_t at) {
    if (at >= text.size() || text[at] != '"') return {};
    for (std::size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] == '\\') {
            ++i;
        } else if (text[i] == '"') {
            return text.substr(at, i + 1 - at);
        }
    }
    return {};
}

// The value of a string field after the job's own: no escaped text holds ',"' (every quote in a
// string is escaped), so the first match is the field.
std::string FieldAfter(const std::string& line, std::size_t from, const std::string& name) {
    const std::string key = ",\"" + name + "\":";
    const std::size_t at = line.find(key, from);
    if (at == std::string::npos) return {};
    return StringLiteral(line, at + key.size());
}

}  // namespace

bool ReadEarlierOutcomes(const std::string& path, std::map<std::string, EarlierOutcome>& outcomes,
                         SystemError& error) {
    std::string text;
    if (!ReadRegularFileUpTo(path, kReportLimit, text, error)) return false;
    if (text.size() > kReportLimit) {
        error = {EFBIG, "larger than the limit of 1 GiB"};
        return false;
    }
    const std::string head = "{\"job\":";
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos) break;  // cut short
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.compare(0, head.size(), head) != 0 || line.back() != '}') continue;
        const std::string job = StringLiteral(line, head.size());
        if (job.empty()) continue;
        const std::size_t rest = head.size() + job.size();
        EarlierOutcome outcome;
        outcome.succeeded = FieldAfter(line, rest, "outcome") == "\"succeeded\"";
        const std::string content = FieldAfter(line, rest, "content");
        if (content.size() > 2) outcome.content = content.substr(1, content.size() - 2);
        outcomes[job] = outcome;
    }
    return true;
}

}  // namespace ZYLBatch
