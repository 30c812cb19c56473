/*
 * Builds directory trees for tests and turns index text and disk contents into values that can be
 * compared. Tests lay files out with Touch, run the generator and read what lies at IndexFile.
 * ParseIndex keeps the order of the lines and RegularFilesOnDisk sorts bytewise, so comparing the
 * two checks order as well as names. Parsing stops at the first broken rule and returns its reason
 * in problem.
 */
#include "GeneratorFixture.h"

#include <algorithm>
#include <fstream>

namespace ZYLGeneratorTest {

void Touch(const fs::path& file, const std::string& content) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << content;
}

fs::path IndexFile(const fs::path& output) {
    fs::path index = output;
    // Appended to the whole path, with no separator and no extension replaced: "a.b" becomes
    // "a.b.ZYLNxoIdx".
    index += ".ZYLNxoIdx";
    return index;
}

std::string DirectoryLine(const std::string& given) {
    std::string line = "directory ";
    for (char c : given) {
        // C:\dir is written C:\\dir; control characters pass through raw, so a test that uses them
        // must spell out its line.
        if (c == '\\') line += '\\';
        line += c;
    }
    return line + "\n";
}

std::vector<std::string> Names(const fs::path& directory) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
        names.push_back(ZYLTest::Utf8(entry.path().filename()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> RegularFilesOnDisk(const fs::path& root) {
    std::vector<std::string> files;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        // is_regular_file follows links, so without the first test a link to a regular file would
        // be listed.
        if (it->is_symlink() || !it->is_regular_file()) continue;
        std::string relative = ZYLTest::Utf8(it->path().lexically_relative(root));
#if defined(_WIN32)
        // Must precede the sort: "/" (0x2F) sorts before digits, a backslash (0x5C) after them.
        std::replace(relative.begin(), relative.end(), '\\', '/');
#endif
        files.push_back(relative);
    }
    std::sort(files.begin(), files.end());
    return files;
}

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Accepts a doubled backslash and \xHH with capital hex digits, and fails on any other backslash,
// also one cut off by the end of the text. a\x0Ab gives three bytes with a line feed in the
// middle. On failure out keeps what was decoded so far.
bool Unescape(const std::string& text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '\\') {
            out += '\\';
            ++i;
        } else if (i + 3 < text.size() && text[i + 1] == 'x' && HexDigit(text[i + 2]) >= 0 &&
                   HexDigit(text[i + 3]) >= 0) {
            out += static_cast<char>(HexDigit(text[i + 2]) * 16 + HexDigit(text[i + 3]));
            i += 3;
        } else {
            return false;
        }
    }
    return true;
}

ParsedIndex Invalid(const std::string& problem) {
    ParsedIndex parsed;
    parsed.problem = problem;
    return parsed;
}

}  // namespace

ParsedIndex ParseIndex(const std::string& text) {
    ParsedIndex parsed;
    if (text.empty() || text.back() != '\n') return Invalid("no line feed at the end");
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    // The header constant includes its line feed, which the split removed.
    if (lines.empty() || lines[0] + "\n" != ZYLTest::kIndexHeaderLine) return Invalid("no header");
    size_t files = 0;
    bool ended = false;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (ended) return Invalid("a line after the end line");
        std::string value;
        if (line.rfind("directory ", 0) == 0) {
            if (!Unescape(line.substr(10), value)) return Invalid("bad escape: " + line);
            // A directory named twice gets two sections; file lines join the latest one.
            parsed.directories.push_back({value, {}});
        } else if (line.rfind("file ", 0) == 0) {
            if (parsed.directories.empty()) return Invalid("a file before any directory");
            if (!Unescape(line.substr(5), value)) return Invalid("bad escape: " + line);
            parsed.directories.back().second.push_back(value);
            ++files;
        } else if (line.rfind("end ", 0) == 0) {
            // Compared as text, so "end 1 06" fails even when six files were read.
            std::string counts =
                std::to_string(parsed.directories.size()) + " " + std::to_string(files);
            if (line.substr(4) != counts) return Invalid("counts do not match: " + line);
            ended = true;
        } else {
            return Invalid("unknown line: " + line);
        }
    }
    if (!ended) return Invalid("no end line");
    parsed.valid = true;
    return parsed;
}

GeneratorRun RunGeneratorUnprivileged(const std::vector<std::string>& args,
                                      const fs::path& generator) {
    // Copied here, while this process may still read the build tree.
    const fs::path runnable = ZYLTest::RunnableByAnyUser(generator);
    // The result travels as one string: the status, a line feed, then the error output. Splitting
    // at the first line feed keeps later ones in the message; with none, run keeps its defaults.
    std::string answer = ZYLTest::RunUnprivileged([&args, &runnable] {
        GeneratorRun run = ZYLTest::RunCapturingErrorOutput(runnable, args);
        return std::to_string(run.status) + "\n" + run.errorOutput;
    });
    GeneratorRun run;
    size_t newline = answer.find('\n');
    if (newline == std::string::npos) return run;
    run.status = std::stoi(answer.substr(0, newline));
    run.errorOutput = answer.substr(newline + 1);
    return run;
}

}  // namespace ZYLGeneratorTest
