/*
 * Walks the text one UTF-8 sequence at a time, copying ordinary sequences whole and writing
 * control sequences and malformed bytes as \xHH.
 */
#include "ShownText.h"

#include "ZYLUtfText.h"

namespace ZYLBatch {

namespace {

void AppendHex(std::string& out, unsigned char byte) {
    static const char kDigits[] = "0123456789ABCDEF";
    out += {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 0xF]};
}

}  // namespace

std::string ShownText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = ZYLSystem::Utf8SequenceLength(text, at);
        // A malformed byte is taken as a sequence of one, so the loop still advances: byte FF
        // becomes \xFF.
        const std::string_view sequence = text.substr(at, length == 0 ? 1 : length);
        if (length == 0 || ZYLSystem::IsControlSequence(sequence)) {
            for (char c : sequence) AppendHex(out, static_cast<unsigned char>(c));
        } else {
            out += sequence;
        }
        at += sequence.size();
    }
    return out;
}

}  // namespace ZYLBatch
