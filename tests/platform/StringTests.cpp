// The text type: searching, clipping, comparisons, numbers and BSTRs.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "batch/ZYLBatchHostModel.h"
#include "foundation/ZYLBstr.h"
#include "foundation/ZYLJobArena.h"
#include "platform/ZYLUnicodeString.h"

namespace {

// One row of the search table. The expected value is an index from the beginning of the text, not
// from start: "\" in "a\b\c" searched from 2 gives 3. Mode 1 asks for the first match and mode 2
// for the last, and -1 means none.
struct SearchCase {
    const char* text;
    const char* sub;
    int start;
    int mode;
    int expected;
};

TEST(UnicodeStringTest, SearchSubStringFindsFirstOrLastOccurrence) {
    const SearchCase cases[] = {
        {"a\\b\\c", "\\", 0, 1, 1},   {"a\\b\\c", "\\", 0, 2, 3},
        {"a\\b\\c", "\\", 2, 1, 3},   {"a\\b\\c", "\\", 4, 2, -1},  // last one lies before start
        {"a\\b\\c", "/", 0, 1, -1},   {"a\\b\\c", "/", 0, 2, -1},
        {"a\\b\\c", "\\", -5, 1, 1},  {"a\\b\\c", "\\", 99, 1, -1},
        {"a\\b\\c", "\\", 99, 2, -1}, {"abcabc", "bc", 0, 2, 4},
        {"abc", "abcd", 0, 1, -1},    {"", "a", 0, 1, -1},
        {"Path", "path", 0, 1, -1},  // case-sensitive
    };
    for (const SearchCase& c : cases) {
        // A negative start counts as 0, so -5 still finds the separator at 1, while a start past
        // the end finds nothing in either mode.
        EXPECT_EQ(ZYLUnicodeString(c.text).SearchSubString(c.sub, c.start, c.mode), c.expected)
            << '"' << c.text << "\" sub \"" << c.sub << "\" start " << c.start << " mode "
            << c.mode;
    }
}

// Both results of one range: what SubString returns and what Remove leaves behind add up to the
// whole of "abcdef".
struct ClipCase {
    int start;
    int count;
    const char* sub;     // SubString(start, count) of "abcdef"
    const char* remain;  // "abcdef" after Remove(start, count)
};

// A negative start moves to 0 without shortening the count: (-3, 2) yields "ab", not an empty
// text. A count past the end stops there, so (4, 99) yields "ef", and a negative count takes
// nothing.
TEST(UnicodeStringTest, SubStringAndRemoveClipToTheText) {
    const ClipCase cases[] = {
        {0, 3, "abc", "def"},  {2, 2, "cd", "abef"},  {4, 99, "ef", "abcd"},
        {0, 0, "", "abcdef"},  {-3, 2, "ab", "cdef"}, {6, 1, "", "abcdef"},
        {99, 5, "", "abcdef"}, {1, -4, "", "abcdef"}, {0, INT_MAX, "abcdef", ""},
    };
    for (const ClipCase& c : cases) {
        const ZYLUnicodeString text("abcdef");
        EXPECT_EQ(text.SubString(c.start, c.count).Utf8(), c.sub)
            << "start " << c.start << " count " << c.count;
        // Remove changes its object in place, so it works on a copy.
        ZYLUnicodeString removed(text);
        removed.Remove(c.start, c.count);
        EXPECT_EQ(removed.Utf8(), c.remain) << "start " << c.start << " count " << c.count;
    }
}

TEST(UnicodeStringTest, EmptinessAssignmentAndJoining) {
    ZYLUnicodeString text("x");
    EXPECT_FALSE(text.IsNull());
    text = "";
    EXPECT_TRUE(text.IsNull());
    // A null C string empties the text just as "" does; IsNull cannot tell the two apart.
    text = static_cast<const char*>(nullptr);
    EXPECT_TRUE(text.IsNull());
    EXPECT_TRUE(ZYLUnicodeString().IsNull());
    EXPECT_TRUE(ZYLUnicodeString(nullptr) == "");

    ZYLUnicodeString path("/tmp");
    // Joining leaves the separators as they are: four chars of "/tmp" and four of "\out" make the
    // 8 checked below.
    path += "\\out";
    EXPECT_TRUE(path == "/tmp\\out");
    EXPECT_EQ(("\"" + path + "\"").Utf8(), "\"/tmp\\out\"");
    EXPECT_EQ(path.GetLengthInChar(), 8);
    // Lengths count chars (bytes of UTF-8).
    EXPECT_EQ(ZYLUnicodeString("\xC3\xA9").GetLengthInChar(), 2);
}

TEST(UnicodeStringTest, ComparisonsAreBytewiseAndCaseSensitive) {
    EXPECT_TRUE(ZYLUnicodeString("Dir") != ZYLUnicodeString("dir"));
    // 'B' is 0x42 and 'a' is 0x61, so capitals sort first; an order without regard to case would
    // turn this round.
    EXPECT_TRUE(ZYLUnicodeString("B") < ZYLUnicodeString("a"));
    EXPECT_FALSE(ZYLUnicodeString("a") < ZYLUnicodeString("B"));
    // Non-ASCII bytes order above ASCII ones (unsigned bytes).
    EXPECT_TRUE(ZYLUnicodeString("z") < ZYLUnicodeString("\xC3\xA9"));
    EXPECT_TRUE(ZYLUnicodeString("ab") < ZYLUnicodeString("abc"));
    // Equal texts are not less than each other, which sorting and ordered containers rely on.
    EXPECT_FALSE(ZYLUnicodeString("abc") < ZYLUnicodeString("abc"));
}

TEST(UnicodeStringTest, BuildFromNumWritesDecimal) {
    ZYLUnicodeString text;
    for (int value : {0, 7, -42, INT_MAX, INT_MIN}) {
        // The same object is reused, so each number must replace the one before it. INT_MIN is in
        // the list because its magnitude does not fit an int.
        text.BuildFromNum(value, "%d");
        EXPECT_EQ(text.Utf8(), std::to_string(value));
    }
}

struct NumberCase {
    const char* text;
    int read;  // 1 when a number is read
    int value;
};

// Leading white space and one sign are accepted, and reading stops at the first non-digit, so
// "3.9" gives 3. A sign needs its digit directly after it. The C standard leaves an overflowing
// scanf undefined; here the value is clamped.
TEST(UnicodeStringTest, ConvertToNumReadsLikeScanf) {
    const int kept = 12345;
    const NumberCase cases[] = {
        {"42", 1, 42},
        {"  -17abc", 1, -17},
        {"\t\n+5", 1, 5},
        {"007", 1, 7},
        {"3.9", 1, 3},
        {"2147483647", 1, INT_MAX},
        {"-2147483648", 1, INT_MIN},
        {"99999999999999999999", 1, INT_MAX},  // clamped
        {"-99999999999999999999", 1, INT_MIN},
        {"", 0, kept},
        {"   ", 0, kept},
        {"abc", 0, kept},
        {"-", 0, kept},
        {"+ 5", 0, kept},
        {"x12", 0, kept},
    };
    for (const NumberCase& c : cases) {
        // Starts from a value that no successful row expects, so a failed read that writes to the
        // output shows up.
        int value = kept;
        EXPECT_EQ(ZYLUnicodeString(c.text).ConvertToNum(&value, "%d"), c.read) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

// The literal is split after \x9F because a hex escape swallows every hex digit that follows, the
// "e" included.
TEST(UnicodeStringTest, BstrRoundTripKeepsNonAsciiText) {
    // e-acute, a CJK character and a character outside the basic plane (two UTF-16 units).
    const ZYLUnicodeString text(
        "Gr\xC3\xBC\xC3\x9F"
        "e \xE6\x97\xA5 \xF0\x9F\x98\x80");
    BSTR bstr = text.ConvertToBSTR();
    ASSERT_NE(bstr, nullptr);
    // Eight characters, of which the last takes two units, would be nine with a surrogate pair
    // counted once: G, r, two umlaut-range letters, e, space, the CJK character and space make 8,
    // and the pair makes 10.
    EXPECT_EQ(ZYLBstr::Length(bstr), 10u);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(bstr), ZYLBstr::Length(bstr)),
              u"Gr\u00FC\u00DFe \u65E5 \U0001F600");
    // Starts with other text to show that BuildFromBSTR replaces and does not append.
    ZYLUnicodeString back("previous");
    back.BuildFromBSTR(bstr);
    EXPECT_TRUE(back == text);

    back.BuildFromBSTR(nullptr);
    EXPECT_TRUE(back.IsNull());
    // Releases the BSTR from ConvertToBSTR, which the job arena holds; it is not freed by hand.
    ZYLHost::EndJob();
}

TEST(BstrTest, LayoutIsALengthPrefixUnitsAndAZeroUnit) {
    BSTR text = ZYLBstr::Allocate(u"ab\0c");  // the view stops at the NUL: 2 units
    ASSERT_NE(text, nullptr);
    std::uint32_t prefix = 0;
    std::memcpy(&prefix, reinterpret_cast<const unsigned char*>(text) - sizeof prefix,
                sizeof prefix);
    // The prefix counts bytes without the closing zero unit: 2 units of 2 bytes are 4. Length
    // answers in units.
    EXPECT_EQ(prefix, 4u);
    EXPECT_EQ(ZYLBstr::Length(text), 2u);
    EXPECT_EQ(text[2], 0);
    ZYLBstr::Free(text);

    // The prefix, not a zero unit, ends the text.
    BSTR withNul = ZYLBstr::Allocate(std::u16string_view(u"a\0b", 3));
    ZYLUnicodeString read;
    read.BuildFromBSTR(withNul);
    EXPECT_EQ(read.Utf8(), std::string("a\0b", 3));
    ZYLBstr::Free(withNul);

    // An empty text still gets its own block, unlike a null BSTR, though both have length 0.
    BSTR empty = ZYLBstr::Allocate(u"");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(ZYLBstr::Length(empty), 0u);
    ZYLBstr::Free(empty);
    EXPECT_EQ(ZYLBstr::Length(nullptr), 0u);
    ZYLBstr::Free(nullptr);
}

TEST(BstrTest, JobBstrsAreReleasedWhenTheJobEnds) {
    // Clears what earlier tests may have left in the arena, or the counts below would be off.
    ZYLHost::EndJob();
    {
        ZYLHost::ScopedJob job(ZYLHost::BatchSetup{});
        // The results can be dropped because the arena keeps track of each one until the job ends.
        for (int i = 0; i < 5; ++i) ZYLUnicodeString("value").ConvertToBSTR();
        EXPECT_EQ(ZYLJobArena::Count(), 5u);
    }
    EXPECT_EQ(ZYLJobArena::Count(), 0u);

    // Outside a job they stay until EndJob too.
    ZYLUnicodeString("outside").ConvertToBSTR();
    EXPECT_EQ(ZYLJobArena::Count(), 1u);
    ZYLHost::EndJob();
    EXPECT_EQ(ZYLJobArena::Count(), 0u);
}

}  // namespace
