/*
 * Builds the index's lines by appending to a string that the caller owns. The directory and file
 * lines pass their names through AppendEscaped, which copies readable text and spells out the
 * rest, so no name can break a line. A file line's prefix must come in already escaped, as a
 * second pass would double its backslashes.
 */
#include "IndexFormat.h"

#include "ZYLUtfText.h"

namespace ZYLGenerator {

namespace {

// Also true for every byte of a multi-byte character; AppendEscaped then decides by the whole
// sequence.
bool NeedsEscape(unsigned char byte) {
    return byte < 0x20 || byte >= 0x7F || byte == '\\';
}

void AppendHex(std::string& out, unsigned char byte) {
    static const char kDigits[] = "0123456789ABCDEF";
    // The high four bits give the first digit: 0x1F becomes \x1F.
    const char escape[4] = {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 0xF]};
    out.append(escape, 4);
}

}  // namespace

void AppendEscaped(std::string& out, std::string_view textView) {
    const unsigned char* text = reinterpret_cast<const unsigned char*>(textView.data());
    const size_t size = textView.size();
    // Most of the work for a plain ASCII name is this one scan and one append.
    size_t plain = 0;
    while (plain < size && !NeedsEscape(text[plain])) ++plain;
    out.append(textView.data(), plain);
    for (size_t at = plain; at < size;) {
        unsigned char byte = text[at];
        if (byte == '\\') {
            out.append("\\\\", 2);
            ++at;
        } else if (byte < 0x20 || byte == 0x7F) {
            AppendHex(out, byte);
            ++at;
        } else if (byte < 0x80) {
            out += static_cast<char>(byte);
            ++at;
        } else {
            size_t length = ZYLSystem::Utf8SequenceLength(textView, at);
            if (length == 0) {
                AppendHex(out, byte);  // not UTF-8: the byte alone
                ++at;
            } else if (ZYLSystem::IsControlSequence(textView.substr(at, length))) {
                // U+0085, bytes C2 85, becomes \xC2\x85.
                for (size_t i = 0; i < length; ++i) AppendHex(out, text[at + i]);
                at += length;
            } else {
                out.append(textView.data() + at, length);
                at += length;
            }
        }
    }
}

void AppendHeaderLine(std::string& out) {
    out += "ZYLNxoIdx 1\n";
}

void AppendDirectoryLine(std::string& out, std::string_view directory) {
    out += "directory ";
    AppendEscaped(out, directory);
    out += '\n';
}

void AppendFileLine(std::string& out, std::string_view escapedPrefix, std::string_view name) {
    out += "file ";
    out += escapedPrefix;
    AppendEscaped(out, name);
    out += '\n';
}

void AppendEndLine(std::string& out, std::uint64_t directories, std::uint64_t files) {
    out += "end ";
    out += std::to_string(directories);
    out += ' ';
    out += std::to_string(files);
    out += '\n';
}

}  // namespace ZYLGenerator
