#include "job/JobFileNames.h"

#include <algorithm>
#include <utility>

namespace ZYLBatch {

namespace {

constexpr char kDirectoryPrefix[] = "InputDirectories";

struct KnownName {
    const char* section;
    std::string name;
};

// InputDirectories1, InputDirectories2, ...: the job builds the number without leading zeros.
bool IsDirectoryName(const std::string& name) {
    const std::string prefix = kDirectoryPrefix;
    if (name.compare(0, prefix.size(), prefix) != 0 || name.size() == prefix.size()) return false;
    const std::string number = name.substr(prefix.size());
    return number[0] != '0' && number.find_first_not_of("0123456789") == std::string::npos;
}

// The directory name nearest to the given one: its own trailing number, without leading zeros.
std::string DirectoryNameFor(const std::string& name) {
    const std::size_t digits = name.find_last_not_of("0123456789") + 1;
    std::string number = name.substr(digits);
    number.erase(0, number.find_first_not_of('0'));
    return kDirectoryPrefix + (number.empty() ? std::string("1") : number);
}

std::vector<KnownName> KnownNamesFor(const std::string& name) {
    return {{"input", "PathsNumber"},     {"input", DirectoryNameFor(name)},
            {"input", "InputOverwrite"},  {"output", "OutputDirectory"},
            {"output", "OutputFilename"}, {"settings", "KnowledgeBuildPath"}};
}

std::string SectionNames(const std::string& section) {
    if (section == "input")
        return "PathsNumber, InputDirectories1 to InputDirectoriesN, InputOverwrite";
    if (section == "output") return "OutputDirectory, OutputFilename";
    return "KnowledgeBuildPath";
}

bool IsKnown(const JobFileName& entry) {
    if (entry.section == "input" && IsDirectoryName(entry.name)) return true;
    for (const KnownName& known : KnownNamesFor(entry.name)) {
        if (entry.section == known.section && entry.name == known.name) return true;
    }
    return false;
}

}  // namespace

std::size_t MisspellingDistance(std::string_view name) {
    return std::max<std::size_t>(2, name.size() / 3);
}

std::size_t EditDistance(std::string_view a, std::string_view b) {
    // A common start or end costs nothing, and leaving it out keeps the table small: a
    // directory name shares its number with the name it is offered for, however long that is.
    while (!a.empty() && !b.empty() && a.back() == b.back()) {
        a.remove_suffix(1);
        b.remove_suffix(1);
    }
    while (!a.empty() && !b.empty() && a.front() == b.front()) {
        a.remove_prefix(1);
        b.remove_prefix(1);
    }
    if (a.size() < b.size()) std::swap(a, b);
    // Three rows of the table, as long as the shorter text: a swap looks two rows back.
    std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t substitution = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                current[j] = std::min(current[j], before[j - 2] + 1);
            }
        }
        std::swap(before, previous);
        std::swap(previous, current);
    }
    return previous[b.size()];
}

std::vector<JobFileNameWarning> UnknownNameWarnings(const std::vector<JobFileName>& names) {
    std::vector<JobFileNameWarning> warnings;
    for (const JobFileName& entry : names) {
        if (IsKnown(entry)) continue;
        // The nearest name; on a tie, one of the entry's own section.
        const KnownName* nearest = nullptr;
        std::size_t nearestDistance = 0;
        const std::vector<KnownName> known = KnownNamesFor(entry.name);
        const std::size_t misspelling = MisspellingDistance(entry.name);
        for (const KnownName& candidate : known) {
            // No fewer edits than the lengths differ: a name far longer than a known one is far
            // from it without a table.
            const std::size_t lengths = entry.name.size() > candidate.name.size()
                                            ? entry.name.size() - candidate.name.size()
                                            : candidate.name.size() - entry.name.size();
            const std::size_t distance =
                lengths > misspelling ? lengths : EditDistance(entry.name, candidate.name);
            const bool sameSection = entry.section == candidate.section;
            if (!nearest || distance < nearestDistance ||
                (distance == nearestDistance && sameSection && entry.section != nearest->section)) {
                nearest = &candidate;
                nearestDistance = distance;
            }
        }
        std::string text = "warning: [" + entry.section + "] " + entry.name + " is read by no job";
        // A name far from every known one is no misspelling of any: the section's names help more.
        if (nearestDistance > misspelling) {
            text += "; the job reads in [" + entry.section + "]: " + SectionNames(entry.section);
        } else if (nearest->section == entry.section) {
            text += "; did you mean " + nearest->name + "?";
        } else {
            text += "; did you mean " + nearest->name + " in [" + nearest->section + "]?";
        }
        warnings.push_back({entry.line, text});
    }
    return warnings;
}

}  // namespace ZYLBatch
