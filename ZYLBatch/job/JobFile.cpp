/*
 * Turns the text of a job file into a batch setup, or into the first fault found with its line
 * number. The text is cut into lines, and each line passes a character check before it is read as
 * a header or an entry. A header selects the parameter map that the entries after it fill. Parsing
 * stops at the first fault, and the result then carries neither a setup nor names.
 */
#include "job/JobFile.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include "ZYLUtfText.h"

namespace ZYLBatch {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

enum class Section { None, Input, Output, Settings };

std::string_view TrimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The cause when the line's characters are not acceptable, or empty.
std::string CheckCharacters(std::string_view line) {
    // Steps over whole sequences, so the position stays at the start of a character. A length of 0
    // must return before it is added, or the loop would never end.
    for (std::size_t at = 0; at < line.size();) {
        if (line[at] == '\0') return "a NUL character";
        if (line[at] == '\r') return "a carriage return that does not end the line";
        const std::size_t length = ZYLSystem::Utf8SequenceLength(line, at);
        if (length == 0) return "text that is not UTF-8";
        at += length;
    }
    return {};
}

class Parser {
  public:
    JobFileResult Parse(std::string_view text) {
        if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
            text.remove_prefix(kByteOrderMark.size());
        }
        int lineNumber = 0;
        while (!text.empty()) {
            ++lineNumber;
            const std::size_t end = text.find('\n');
            std::string_view line = text.substr(0, end);
            // A last line without a line feed is taken whole and empties the text, which ends the
            // loop. A line feed at the very end adds no further empty line.
            text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
            // Takes off one carriage return only: a line ending in CR CR LF still holds one and
            // fails the character check.
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            m_lineNumber = lineNumber;
            std::string cause = ParseLine(line);
            if (!cause.empty()) {
                JobFileResult failed;
                failed.error = {lineNumber, std::move(cause)};
                return failed;
            }
        }
        JobFileResult result;
        result.setup.emplace();
        result.setup->input = m_input;
        result.setup->output = m_output;
        result.setup->settings = m_settings;
        result.names = std::move(m_names);
        return result;
    }

  private:
    // The cause of the line's fault, or empty when the line is fine.
    std::string ParseLine(std::string_view line) {
        std::string cause = CheckCharacters(line);
        if (!cause.empty()) return cause;
        const std::string_view content = TrimBlanks(line);
        if (content.empty() || content.front() == '#' || content.front() == ';') return {};
        if (content.front() == '[') return OpenSection(content);
        if (m_section == Section::None) return "a line before any section";
        return AddEntry(content);
    }

    std::string OpenSection(std::string_view header) {
        // The header is trimmed and starts with "[". A lone "[" fails here, so past this check
        // there are at least two characters and size() - 2 cannot wrap around.
        if (header.back() != ']') {
            return header.find(']') == std::string_view::npos
                       ? "a section header without its closing \"]\""
                       : "text after the closing \"]\" of a section header";
        }
        const std::string name(TrimBlanks(header.substr(1, header.size() - 2)));
        Section section = Section::None;
        if (name == "input") {
            section = Section::Input;
            m_input.emplace();
        } else if (name == "output") {
            section = Section::Output;
            m_output.emplace();
        } else if (name == "settings") {
            section = Section::Settings;
        } else {
            return "unknown section [" + name + "] (known: [input], [output], [settings])";
        }
        // For a repeated section the map has already been replaced by an empty one above. That
        // does not matter, because the fault makes Parse drop everything read so far.
        if (!m_seen.insert(section).second) return "section [" + name + "] given twice";
        m_section = section;
        return {};
    }

    std::string AddEntry(std::string_view content) {
        const std::size_t equals = content.find('=');
        if (equals == std::string_view::npos) return "a line without \"=\"";
        const std::string name(TrimBlanks(content.substr(0, equals)));
        if (name.empty()) return "a line without a name before \"=\"";
        std::string_view value = TrimBlanks(content.substr(equals + 1));
        if (!value.empty() && value.front() == '"') {
            // The size check catches a value that is a single quote character, which would
            // otherwise count as both the opening and the closing one. For example, "a # b" in
            // quotes yields a # b.
            if (value.size() < 2 || value.back() != '"') {
                return "the value of " + name +
                       " opens a double quote that does not close at its end";
            }
            value = value.substr(1, value.size() - 2);
        }
        // emplace leaves an existing entry as it is and reports false, which is how a duplicate is
        // noticed.
        if (!CurrentEntries().emplace(name, std::string(value)).second) {
            return "the name " + name + " given twice in this section";
        }
        m_names.push_back({SectionName(), name, m_lineNumber});
        return {};
    }

    const char* SectionName() const {
        switch (m_section) {
            case Section::Input:
                return "input";
            case Section::Output:
                return "output";
            default:
                return "settings";
        }
    }

    // Dereferencing is valid because OpenSection fills the optional before it sets m_section, and
    // ParseLine refuses entries while no section is open.
    std::map<std::string, std::string>& CurrentEntries() {
        switch (m_section) {
            case Section::Input:
                return *m_input;
            case Section::Output:
                return *m_output;
            default:
                return m_settings;
        }
    }

    Section m_section = Section::None;
    int m_lineNumber = 0;
    std::vector<JobFileName> m_names;
    std::set<Section> m_seen;
    // Empty while the section has not appeared; a section without entries gives an empty map
    // instead.
    std::optional<ZYLHost::ParameterMap> m_input;
    std::optional<ZYLHost::ParameterMap> m_output;
    std::map<std::string, std::string> m_settings;
};

}  // namespace

// Each call needs a new Parser, since its maps and seen sections are never reset.
JobFileResult ParseJobFile(std::string_view text) {
    return Parser().Parse(text);
}

}  // namespace ZYLBatch
