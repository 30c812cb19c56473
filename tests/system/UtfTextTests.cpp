// The one UTF-8/UTF-16 conversion with its two ways for lone surrogates, and the one validation
// of UTF-8, as pure text.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "ZYLUtfText.h"

namespace {

TEST(UtfText, LoneSurrogatesAreReplacedOrKeptWhole) {
    using ZYLSystem::LoneSurrogates;
    struct Case {
        std::u16string utf16;
        const char* replaced;  // UTF-8 with U+FFFD
        const char* kept;      // UTF-8 with the surrogate's three-byte form
    };
    const Case cases[] = {
        {u"a\u00E9\u65E5", "a\xC3\xA9\xE6\x97\xA5", "a\xC3\xA9\xE6\x97\xA5"},
        {u"\U0001F600", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},  // a pair stays one point
        {std::u16string(1, u'\xD800') + u"x", "\xEF\xBF\xBDx", "\xED\xA0\x80x"},
        {u"x" + std::u16string(1, u'\xDFFF'), "x\xEF\xBF\xBD", "x\xED\xBF\xBF"},
        // a low surrogate before a high one is no pair
        {std::u16string{u'\xDC00', u'\xD800'}, "\xEF\xBF\xBD\xEF\xBF\xBD",
         "\xED\xB0\x80\xED\xA0\x80"},
        // a high surrogate before another high one, or before the unit just past the low ones
        {std::u16string{u'\xD800', u'\xDBFF'}, "\xEF\xBF\xBD\xEF\xBF\xBD",
         "\xED\xA0\x80\xED\xAF\xBF"},
        {std::u16string{u'\xD800', u'\xE000'}, "\xEF\xBF\xBD\xEE\x80\x80",
         "\xED\xA0\x80\xEE\x80\x80"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZYLSystem::Utf8FromUtf16(c.utf16), c.replaced) << c.kept;
        EXPECT_EQ(ZYLSystem::Utf8FromUtf16(c.utf16, LoneSurrogates::keep), c.kept);
        // Kept, the text comes back whole; the wchar_t form is the same conversion.
        EXPECT_EQ(ZYLSystem::Utf16FromUtf8(c.kept, LoneSurrogates::keep), c.utf16) << c.kept;
        const std::wstring wide(c.utf16.begin(), c.utf16.end());
        EXPECT_EQ(ZYLSystem::Utf8FromWide(wide, LoneSurrogates::keep), c.kept);
        EXPECT_EQ(ZYLSystem::WideFromUtf8(c.kept, LoneSurrogates::keep), wide) << c.kept;
    }
    // Only a kept conversion decodes an encoded surrogate; either replaces what is not UTF-8.
    EXPECT_EQ(ZYLSystem::Utf16FromUtf8("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");
    EXPECT_EQ(ZYLSystem::Utf16FromUtf8("\xC0\xAF\xFF", LoneSurrogates::keep),
              u"\uFFFD\uFFFD\uFFFD");
}

struct Utf8Case {
    std::string utf8;
    std::u16string utf16;
};

TEST(UtfText, InvalidUtf8BecomesReplacementCharacters) {
    const Utf8Case cases[] = {
        {"\xFF", u"\uFFFD"},
        {"a\xE6\x97", u"a\uFFFD"},                          // cut short
        {"\xE6\x97z", u"\uFFFDz"},                          // cut short, then ASCII
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
        {"\x80x", u"\uFFFDx"},                              // a stray continuation byte
    };
    for (const Utf8Case& c : cases) {
        EXPECT_EQ(ZYLSystem::Utf16FromUtf8(c.utf8), c.utf16) << c.utf8;
    }
    // A surrogate without its partner.
    EXPECT_EQ(ZYLSystem::Utf8FromUtf16(std::u16string(1, u'\xD800') + u"x"), "\xEF\xBF\xBDx");
    EXPECT_EQ(ZYLSystem::Utf8FromUtf16(u"x" + std::u16string(1, u'\xDC00')), "x\xEF\xBF\xBD");
}

// The one validation that the job file reader, the host's shown text and report and the index
// use: the same rules as the conversion, a sequence at a time.
TEST(UtfText, Utf8SequencesAreMeasuredByTheConversionsRules) {
    struct Case {
        const char* text;
        std::size_t length;  // 0: not well formed
        std::size_t kept;    // with lone surrogates kept
    };
    const Case cases[] = {
        {"a", 1, 1},
        {"\x7F", 1, 1},
        {"\xC2\x80", 2, 2},
        {"\xDF\xBF", 2, 2},
        {"\xE0\xA0\x80", 3, 3},
        {"\xED\x9F\xBF", 3, 3},
        {"\xF0\x90\x80\x80", 4, 4},
        {"\xF4\x8F\xBF\xBF", 4, 4},
        {"\xC1\xBF", 0, 0},          // overlong
        {"\xE0\x9F\xBF", 0, 0},      // overlong
        {"\xED\xA0\x80", 0, 3},      // an encoded surrogate
        {"\xF4\x90\x80\x80", 0, 0},  // past U+10FFFF
        {"\xF5\x80\x80\x80", 0, 0},  // no lead byte
        {"\x80", 0, 0},              // a stray continuation byte
        {"\xE6\x97", 0, 0},          // cut short
        {"\xC2"
         "A",
         0, 0},  // no continuation
    };
    using ZYLSystem::LoneSurrogates;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string_view text = c.text;
        EXPECT_EQ(ZYLSystem::Utf8SequenceLength(text, 0), c.length);
        EXPECT_EQ(ZYLSystem::Utf8SequenceLength(text, 0, LoneSurrogates::keep), c.kept);
        // Well formed exactly when the conversion keeps it whole.
        EXPECT_EQ(c.length == text.size(),
                  ZYLSystem::Utf16FromUtf8(text).find(u'\uFFFD') == std::u16string::npos);
    }
    EXPECT_EQ(ZYLSystem::Utf8SequenceLength("x\xC3\xA9", 1), 2u);
}

TEST(UtfText, ControlSequencesAreTheC0AndC1ControlsAndTheUnicodeLineBreaks) {
    const std::pair<const char*, bool> cases[] = {
        {"\n", true},           {"\x1F", true},          {"\x7F", true},
        {"a", false},           {"\xC2\x80", true},      {"\xC2\x85", true},
        {"\xC2\x9F", true},     {"\xC2\xA0", false},     {"\xE2\x80\xA8", true},
        {"\xE2\x80\xA9", true}, {"\xE2\x80\xAA", false}, {"\xE6\x97\xA5", false},
    };
    for (const auto& [sequence, control] : cases) {
        EXPECT_EQ(ZYLSystem::IsControlSequence(sequence), control) << sequence;
    }
}

}  // namespace
