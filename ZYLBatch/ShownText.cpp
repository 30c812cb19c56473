#include "ShownText.h"

#include "Utf8Text.h"

namespace ZYLBatch {

namespace {

void AppendHex(std::string& out, unsigned char byte) {
    static const char kDigits[] = "0123456789ABCDEF";
    out += {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 0xF]};
}

// A sequence that some terminals take for a control or a line break.
bool IsControlSequence(std::string_view sequence) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(sequence[i]); };
    if (sequence.size() == 1) return byte(0) < 0x20 || byte(0) == 0x7F;
    if (sequence.size() == 2) return byte(0) == 0xC2 && byte(1) <= 0x9F;
    return sequence.size() == 3 && byte(0) == 0xE2 && byte(1) == 0x80 &&
           (byte(2) == 0xA8 || byte(2) == 0xA9);
}

}  // namespace

std::string ShownText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = Utf8SequenceLength(text, at);
        const std::string_view sequence = text.substr(at, length == 0 ? 1 : length);
        if (length == 0 || IsControlSequence(sequence)) {
            for (char c : sequence) AppendHex(out, static_cast<unsigned char>(c));
        } else {
            out += sequence;
        }
        at += sequence.size();
    }
    return out;
}

}  // namespace ZYLBatch
