#include "IndexFormat.h"

namespace ZYLGenerator {

namespace {

bool NeedsEscape(unsigned char byte) {
    return byte < 0x20 || byte >= 0x7F || byte == '\\';
}

void AppendHex(std::string& out, unsigned char byte) {
    static const char kDigits[] = "0123456789ABCDEF";
    const char escape[4] = {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 0xF]};
    out.append(escape, 4);
}

bool IsContinuation(const unsigned char* text, size_t size, size_t at, unsigned char low = 0x80,
                    unsigned char high = 0xBF) {
    return at < size && text[at] >= low && text[at] <= high;
}

// The length of the well-formed UTF-8 sequence at text[at], or 0 when there is none.
size_t SequenceLength(const unsigned char* text, size_t size, size_t at) {
    unsigned char lead = text[at];
    if (lead >= 0xC2 && lead <= 0xDF) return IsContinuation(text, size, at + 1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;   // no overlong forms
        unsigned char high = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
        bool valid =
            IsContinuation(text, size, at + 1, low, high) && IsContinuation(text, size, at + 2);
        return valid ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
        unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
        bool valid = IsContinuation(text, size, at + 1, low, high) &&
                     IsContinuation(text, size, at + 2) && IsContinuation(text, size, at + 3);
        return valid ? 4 : 0;
    }
    return 0;
}

// Characters that some readers take for a line break, or invisible controls: U+0080 to U+009F
// (NEL among them), U+2028 and U+2029.
bool IsBreakingCharacter(const unsigned char* text, size_t length) {
    if (length == 2) return text[0] == 0xC2 && text[1] <= 0x9F;
    return length == 3 && text[0] == 0xE2 && text[1] == 0x80 &&
           (text[2] == 0xA8 || text[2] == 0xA9);
}

}  // namespace

void AppendEscaped(std::string& out, std::string_view textView) {
    const unsigned char* text = reinterpret_cast<const unsigned char*>(textView.data());
    const size_t size = textView.size();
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
            size_t length = SequenceLength(text, size, at);
            if (length == 0) {
                AppendHex(out, byte);  // not UTF-8: the byte alone
                ++at;
            } else if (IsBreakingCharacter(text + at, length)) {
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
