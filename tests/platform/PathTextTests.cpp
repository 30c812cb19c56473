// The text that the platform and the generator share (ZYLSystem), as pure text: the "\\?\" form
// of Windows paths, the UTF conversion with its two ways for lone surrogates, the POSIX separator
// rule.
#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "ZYLLongPath.h"
#include "ZYLPathList.h"
#include "ZYLSeparators.h"
#include "ZYLUtfText.h"

namespace {

using ZYLSystem::ForSystem;
using ZYLSystem::kLongFrom;
using ZYLSystem::LongForm;

TEST(PathText, LongFormOfEveryKindOfPath) {
    struct Case {
        const wchar_t* path;
        const wchar_t* currentDirectory;
        const wchar_t* expected;
    };
    const Case cases[] = {
        // drive paths
        {L"C:\\a\\b", L"", L"\\\\?\\C:\\a\\b"},
        {L"C:/a/b", L"", L"\\\\?\\C:\\a\\b"},
        {L"c:\\a\\\\b", L"", L"\\\\?\\c:\\a\\b"},
        {L"C:\\a\\.\\b\\..\\c", L"", L"\\\\?\\C:\\a\\c"},
        {L"C:\\..\\..\\a", L"", L"\\\\?\\C:\\a"},
        {L"C:\\", L"", L"\\\\?\\C:\\"},
        {L"C:/", L"", L"\\\\?\\C:\\"},
        // trailing separators: one stays
        {L"C:\\a\\b\\", L"", L"\\\\?\\C:\\a\\b\\"},
        {L"C:\\a\\b//", L"", L"\\\\?\\C:\\a\\b\\"},
        // what Windows trims from a plain path: a dot ending a name, dots and blanks ending the
        // last
        {L"C:\\a.\\b. .", L"", L"\\\\?\\C:\\a\\b"},
        {L"C:\\a..\\b", L"", L"\\\\?\\C:\\a..\\b"},
        // UNC paths
        {L"\\\\server\\share\\a", L"", L"\\\\?\\UNC\\server\\share\\a"},
        {L"//server/share/a/", L"", L"\\\\?\\UNC\\server\\share\\a\\"},
        {L"\\\\server\\share", L"", L"\\\\?\\UNC\\server\\share\\"},
        {L"\\\\server\\share\\..\\..\\a", L"", L"\\\\?\\UNC\\server\\share\\a"},
        // relative paths, from the current directory
        {L"a\\b", L"C:\\work\\dir", L"\\\\?\\C:\\work\\dir\\a\\b"},
        {L"..\\x/", L"C:\\work\\dir", L"\\\\?\\C:\\work\\x\\"},
        {L".", L"C:\\work\\dir\\", L"\\\\?\\C:\\work\\dir"},
        {L"\\a", L"C:\\work\\dir", L"\\\\?\\C:\\a"},
        {L"c:a", L"C:\\work\\dir", L"\\\\?\\C:\\work\\dir\\a"},
        {L"D:a", L"C:\\work\\dir", L"\\\\?\\D:\\a"},
        {L"x", L"\\\\srv\\sh\\w", L"\\\\?\\UNC\\srv\\sh\\w\\x"},
        {L"\\y", L"\\\\srv\\sh\\w", L"\\\\?\\UNC\\srv\\sh\\y"},
        {L"x\\..\\y", L"\\\\?\\C:\\deep", L"\\\\?\\C:\\deep\\y"},
        {L"a", L"", L"a"},  // no current directory to resolve it with
        {L"a", L"relative", L"a"},
        // already long, or a device: unchanged
        {L"\\\\?\\C:\\a/..\\b", L"", L"\\\\?\\C:\\a/..\\b"},
        {L"\\\\?\\UNC\\s\\x", L"", L"\\\\?\\UNC\\s\\x"},
        {L"\\??\\C:\\x", L"", L"\\??\\C:\\x"},
        {L"\\\\.\\pipe\\x", L"", L"\\\\.\\pipe\\x"},
        {L"", L"C:\\", L""},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(LongForm(row.path, row.currentDirectory), row.expected)
            << std::string(row.path, row.path + std::wcslen(row.path));
    }
}

TEST(PathText, OnlyPathsThatAreLongInFullTakeTheLongForm) {
    const std::wstring directory = L"C:\\" + std::wstring(kLongFrom - 6, L'd');  // kLongFrom - 3
    struct Case {
        std::wstring path;
        std::wstring currentDirectory;
        std::wstring expected;
    };
    const Case cases[] = {
        {L"C:/short/x", L"", L"C:/short/x"},            // short: as Windows reads it
        {directory + L"\\x", L"", directory + L"\\x"},  // one short of the limit
        {directory + L"\\xy", L"", L"\\\\?\\" + directory + L"\\xy"},
        {L"xy", directory,
         L"\\\\?\\" + directory + L"\\xy"},  // long only with the current directory
        {L"x", directory, L"x"},
        {L"\\\\s\\h\\" + std::wstring(kLongFrom - 6, L'u'), L"",
         L"\\\\?\\UNC\\s\\h\\" + std::wstring(kLongFrom - 6, L'u')},
        {L"\\\\s\\h\\" + std::wstring(kLongFrom - 7, L'u'), L"",
         L"\\\\s\\h\\" + std::wstring(kLongFrom - 7, L'u')},
        {L"\\\\?\\C:\\x", L"", L"\\\\?\\C:\\x"},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(ForSystem(row.path, row.currentDirectory), row.expected)
            << row.path.size() << " characters";
    }
}

TEST(PathText, LoneSurrogatesAreReplacedOrKeptWhole) {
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

TEST(PathText, InvalidUtf8BecomesReplacementCharacters) {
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
TEST(PathText, Utf8SequencesAreMeasuredByTheConversionsRules) {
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

TEST(PathText, ControlSequencesAreTheC0AndC1ControlsAndTheUnicodeLineBreaks) {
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

// The install roots, knowledge and graphic paths and the knowledge build path setting are all
// read this way, by the host and the platform alike.
TEST(PathText, APathListGivesItsNonEmptyEntriesAsTheyStand) {
    using Entries = std::vector<std::string>;
    const std::pair<const char*, Entries> cases[] = {
        {"", {}},
        {";", {}},
        {";;", {}},
        {"C:\\App", {"C:\\App"}},
        {";C:\\App", {"C:\\App"}},
        {"C:\\App;;", {"C:\\App"}},
        {"/a; b ;/c/", {"/a", " b ", "/c/"}},
    };
    for (const auto& [list, entries] : cases) {
        EXPECT_EQ(ZYLSystem::PathListEntries(list), entries) << list;
    }
}

TEST(PathText, EveryBackslashSeparatesOnPosix) {
    EXPECT_EQ(ZYLSystem::SlashSeparated("/tmp/out\\idx"), "/tmp/out/idx");
    EXPECT_EQ(ZYLSystem::SlashSeparated("\\\\a\\\\b\\"), "//a//b/");
    EXPECT_EQ(ZYLSystem::SlashSeparated(""), "");
}

}  // namespace
