// The one conversion between UTF-8 and UTF-16 for every piece: the platform's strings and its
// Windows backend, the host's wide command line and the generator's file names. Pure text work,
// the same on every system, so that it is tested natively too.
#pragma once

#include <string>
#include <string_view>

namespace ZYLSystem {

// What becomes of a surrogate without its partner, which Windows allows in file names.
enum class LoneSurrogates {
    replace,  // U+FFFD, as for any other text that cannot be decoded
    keep,     // its three-byte form, so that such names stay apart and come back whole
};

// The length of the well-formed UTF-8 sequence that starts at text[at], or 0 when there is none
// (overlong forms, surrogates unless kept, code points above U+10FFFF, a sequence cut short): the
// one validation for the job file reader, the host's shown text and report, and the index.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at,
                               LoneSurrogates lone = LoneSurrogates::replace);

// Whether one well-formed sequence is a character that terminals or readers take for a control or
// a line break: U+0000 to U+001F, U+007F, U+0080 to U+009F (NEL among them), U+2028 and U+2029.
bool IsControlSequence(std::string_view sequence);

// Invalid UTF-8 becomes U+FFFD, one for each maximal ill-formed part; with keep, the three-byte
// form of a surrogate decodes to that surrogate.
std::u16string Utf16FromUtf8(std::string_view text, LoneSurrogates lone = LoneSurrogates::replace);
void AppendUtf8(std::string& out, std::u16string_view text,
                LoneSurrogates lone = LoneSurrogates::replace);
std::string Utf8FromUtf16(std::u16string_view text, LoneSurrogates lone = LoneSurrogates::replace);

// The same for wchar_t text, which holds UTF-16 units on Windows (each unit in one wchar_t
// elsewhere, so that the Windows form is tested natively).
std::wstring WideFromUtf8(std::string_view text, LoneSurrogates lone = LoneSurrogates::replace);
void AppendUtf8(std::string& out, std::wstring_view text,
                LoneSurrogates lone = LoneSurrogates::replace);
std::string Utf8FromWide(std::wstring_view text, LoneSurrogates lone = LoneSurrogates::replace);

}  // namespace ZYLSystem
