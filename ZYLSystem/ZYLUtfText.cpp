/*
 * Converts between UTF-8 and UTF-16 one code point at a time. RuleOf states which sequences are
 * well formed, and both the decoder and Utf8SequenceLength go by it, so they accept the same ones.
 * Towards UTF-16, DecodeUtf8 yields code points that Utf16Units splits into units; the other way,
 * AppendUnits joins surrogate pairs and AppendPoint writes the bytes.
 */
#include "ZYLUtfText.h"

namespace ZYLSystem {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

bool IsSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDFFF;
}

// What a lead byte of more than one byte allows: the sequence's length (0 for a byte that leads
// none) and the range of its second byte, which excludes overlong forms, surrogates (unless kept)
// and values past U+10FFFF at the earliest byte.
struct LeadRule {
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
};

LeadRule RuleOf(unsigned char lead, LoneSurrogates lone) {
    LeadRule rule;
    // 0xC0 and 0xC1 could only lead overlong forms of ASCII, and bytes from 0xF5 up only values
    // past U+10FFFF, so they keep length 0, as continuation bytes do.
    if (lead >= 0xC2 && lead <= 0xDF) {
        rule.length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        rule.length = 3;
        // E0 A0 80 is U+0800, the first point that needs three bytes.
        if (lead == 0xE0) rule.low = 0xA0;
        // ED 9F BF is U+D7FF; from ED A0 on the surrogates begin.
        if (lead == 0xED && lone == LoneSurrogates::replace) rule.high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        rule.length = 4;
        // F0 90 80 80 is U+10000, the first point that needs four bytes.
        if (lead == 0xF0) rule.low = 0x90;
        // F4 8F BF BF is U+10FFFF, the last code point.
        if (lead == 0xF4) rule.high = 0x8F;
    }
    return rule;
}

bool Allowed(const LeadRule& rule, std::size_t k, unsigned char byte) {
    return k == 1 ? byte >= rule.low && byte <= rule.high : IsContinuation(byte);
}

// Decodes one code point at text[i], advancing i past what was used.
char32_t DecodeUtf8(std::string_view text, std::size_t& i, LoneSurrogates lone) {
    // The caller ensures that i is inside the text. The lead is consumed whatever follows, so a
    // loop over the text ends even on invalid input.
    const unsigned char lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80) return lead;
    const LeadRule rule = RuleOf(lead, lone);
    if (rule.length == 0) return kReplacement;
    const std::size_t length = rule.length;
    // Keeps the lead's payload bits: five, four or three for lengths 2, 3 and 4. E2 82 AC starts
    // with 2, grows to 0x82 and ends as 0x20AC.
    char32_t point = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if (i >= text.size()) return kReplacement;
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        // The byte that does not fit is left unread, since it may start a character: E2 41 gives
        // U+FFFD and then "A".
        if (!Allowed(rule, k, byte)) return kReplacement;
        point = (point << 6) | (byte & 0x3F);
        ++i;
    }
    return point;
}

void AppendPoint(std::string& out, char32_t point) {
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (point >> 18));
        out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

template <typename Unit>
std::basic_string<Unit> Utf16Units(std::string_view text, LoneSurrogates lone) {
    std::basic_string<Unit> out;
    // Enough for any input: no sequence yields more units than it has bytes, four bytes giving two
    // units at most.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const char32_t point = DecodeUtf8(text, i, lone);
        if (point < 0x10000) {
            out += static_cast<Unit>(point);
        } else {
            // U+1F600 less 0x10000 is 0xF600: its upper ten bits 0x3D give D83D, its lower ten
            // 0x200 give DE00.
            out += static_cast<Unit>(0xD800 + ((point - 0x10000) >> 10));
            out += static_cast<Unit>(0xDC00 + ((point - 0x10000) & 0x3FF));
        }
    }
    return out;
}

template <typename Unit>
void AppendUnits(std::string& out, std::basic_string_view<Unit> text, LoneSurrogates lone) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only the low 16 bits count: the units are UTF-16 in any wchar_t.
        char32_t point = static_cast<char16_t>(text[i]);
        // The 0 past the end is no low surrogate, so a high one in last place counts as lone.
        const char32_t next = i + 1 < text.size() ? static_cast<char16_t>(text[i + 1]) : 0;
        if (point >= 0xD800 && point <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
            point = 0x10000 + ((point - 0xD800) << 10) + (next - 0xDC00);
            ++i;
        } else if (IsSurrogate(point) && lone == LoneSurrogates::replace) {
            point = kReplacement;
        }
        AppendPoint(out, point);
    }
}

template <typename Unit>
std::string Utf8Of(std::basic_string_view<Unit> text, LoneSurrogates lone) {
    std::string out;
    out.reserve(text.size());
    AppendUnits(out, text, lone);
    return out;
}

}  // namespace

std::size_t Utf8SequenceLength(std::string_view text, std::size_t at, LoneSurrogates lone) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return 1;
    const LeadRule rule = RuleOf(lead, lone);
    // The length is checked first, so that the loop never reads past the text.
    if (rule.length == 0 || at + rule.length > text.size()) return 0;
    for (std::size_t k = 1; k < rule.length; ++k) {
        if (!Allowed(rule, k, static_cast<unsigned char>(text[at + k]))) return 0;
    }
    return rule.length;
}

bool IsControlSequence(std::string_view sequence) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(sequence[i]); };
    if (sequence.size() == 1) return byte(0) < 0x20 || byte(0) == 0x7F;
    // The sequence must be well formed already: the lower bound 0x80 of the second byte is not
    // tested here.
    if (sequence.size() == 2) return byte(0) == 0xC2 && byte(1) <= 0x9F;
    return sequence.size() == 3 && byte(0) == 0xE2 && byte(1) == 0x80 &&
           (byte(2) == 0xA8 || byte(2) == 0xA9);
}

std::u16string Utf16FromUtf8(std::string_view text, LoneSurrogates lone) {
    return Utf16Units<char16_t>(text, lone);
}

std::wstring WideFromUtf8(std::string_view text, LoneSurrogates lone) {
    return Utf16Units<wchar_t>(text, lone);
}

void AppendUtf8(std::string& out, std::u16string_view text, LoneSurrogates lone) {
    AppendUnits(out, text, lone);
}

void AppendUtf8(std::string& out, std::wstring_view text, LoneSurrogates lone) {
    AppendUnits(out, text, lone);
}

std::string Utf8FromUtf16(std::u16string_view text, LoneSurrogates lone) {
    return Utf8Of(text, lone);
}

std::string Utf8FromWide(std::wstring_view text, LoneSurrogates lone) {
    return Utf8Of(text, lone);
}

}  // namespace ZYLSystem
