/*
 * Converts between text and JSON string literals in both directions. JsonString walks the text one
 * UTF-8 sequence at a time and escapes what needs it; JsonStringValue undoes the escapes and
 * rejects what is not exactly one literal. JsonStringKeepsWhole walks the same way as JsonString,
 * so it can tell beforehand whether the text would survive the round trip unchanged.
 */
#include "report/JsonText.h"

#include "ZYLUtfText.h"

namespace ZYLBatch {

std::string JsonString(std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    out.reserve(text.size() + 2);
    for (std::size_t at = 0; at < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        const std::size_t length = ZYLSystem::Utf8SequenceLength(text, at);
        if (length == 0) {
            // These three bytes are U+FFFD in UTF-8. Only one input byte is skipped, so a
            // well-formed sequence right after a stray byte is still kept; the bytes FF FE give
            // two replacements.
            out += "\xEF\xBF\xBD";
            ++at;
            continue;
        }
        if (length > 1) {
            out.append(text.substr(at, length));
            at += length;
            continue;
        }
        ++at;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 0xF];
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
    return out;
}

namespace {

// The four hex digits at text[at], or none.
std::optional<char16_t> HexUnit(std::string_view text, std::size_t at) {
    // Fewer than four characters left means a truncated escape.
    if (at + 4 > text.size()) return std::nullopt;
    unsigned value = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
        const char c = text[i];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0) return std::nullopt;
        // Each digit shifts the earlier ones up by four bits: 00e9 runs through 0, 0, 14 and 14 *
        // 16 + 9 = 233. Four digits reach at most 0xFFFF, which fits a char16_t.
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return static_cast<char16_t>(value);
}

}  // namespace

bool JsonStringKeepsWhole(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = ZYLSystem::Utf8SequenceLength(text, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

std::optional<std::string> JsonStringValue(std::string_view literal) {
    // The size check also turns away a lone quote, which would pass as both front and back and
    // make size() - 2 wrap around.
    if (literal.size() < 2 || literal.front() != '"' || literal.back() != '"') return std::nullopt;
    const std::string_view inside = literal.substr(1, literal.size() - 2);
    std::string out;
    std::u16string units;  // the "u" escapes in a row, converted together so that pairs join
    const auto flushUnits = [&] {
        ZYLSystem::AppendUtf8(out, units);
        units.clear();
    };
    for (std::size_t at = 0; at < inside.size(); ++at) {
        const char c = inside[at];
        // A bare quote inside would end the literal early, so the text is not one literal.
        if (c == '"') return std::nullopt;
        if (c != '\\') {
            // Pending units go out before the next character to keep the order of the text.
            flushUnits();
            out += c;
            continue;
        }
        // A backslash at the very end means that the closing quote was itself escaped, as in
        // "abc\", so the literal never ends.
        if (++at == inside.size()) return std::nullopt;
        const char escaped = inside[at];
        if (escaped == 'u') {
            const std::optional<char16_t> unit = HexUnit(inside, at + 1);
            if (!unit) return std::nullopt;
            units += *unit;
            at += 4;
            continue;
        }
        flushUnits();
        switch (escaped) {
            case '"':
            case '\\':
            case '/':
                out += escaped;
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            default:
                return std::nullopt;
        }
    }
    // A literal that ends in a "u" escape still has units waiting here.
    flushUnits();
    return out;
}

}  // namespace ZYLBatch
