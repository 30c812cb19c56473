/*
 * Converts between UTF-16 wide strings and UTF-8 byte strings, on Windows only. AppendUtf8 does
 * the encoding and adds to what the caller's string already holds; ToUtf8 wraps it for a whole
 * string, and ToWide goes the other way. A surrogate without its partner is encoded by itself in
 * three bytes, and ToWide turns those back into the same unit, so such text survives the round
 * trip.
 */
#if defined(_WIN32)

#include "WideText.h"

namespace ZYLGenerator {

void AppendUtf8(std::string& out, const wchar_t* text, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        char32_t unit = static_cast<char16_t>(text[i]);
        if (unit < 0x80) {
            out += static_cast<char>(unit);
            continue;
        }
        char32_t code = unit;
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < length) {
            char32_t low = static_cast<char16_t>(text[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Each half of the pair carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) +
                // 0x200 = 0x1F600.
                code = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        }
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string ToUtf8(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    AppendUtf8(out, text.data(), text.size());
    return out;
}

std::wstring ToWide(const std::string& text) {
    std::wstring out;
    // Enough for any input: no sequence yields more units than it has bytes.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        size_t extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        if (lead >= 0x80 && lead < 0xC0) extra = 0;  // a stray continuation byte
        char32_t code = extra == 0   ? lead
                        : extra == 1 ? (lead & 0x1F)
                        : extra == 2 ? (lead & 0x0F)
                                     : (lead & 0x07);
        size_t used = 1;
        // Stops at the first byte that is no continuation, which is then read as a new lead: E2 82
        // 41 gives U+FFFD, then "A".
        for (; used <= extra && i + used < text.size(); ++used) {
            unsigned char next = static_cast<unsigned char>(text[i + used]);
            if ((next & 0xC0) != 0x80) break;
            code = (code << 6) | (next & 0x3F);
        }
        if (used != extra + 1) {
            out += static_cast<wchar_t>(0xFFFD);  // not UTF-8: never made by ToUtf8
            i += used;
            continue;
        }
        i += used;
        if (code >= 0x10000) {
            code -= 0x10000;
            out += static_cast<wchar_t>(0xD800 + (code >> 10));
            out += static_cast<wchar_t>(0xDC00 + (code & 0x3FF));
        } else {
            out += static_cast<wchar_t>(code);
        }
    }
    return out;
}

}  // namespace ZYLGenerator

#endif
