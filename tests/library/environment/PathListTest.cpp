// Splitting path lists.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "EnvironmentTestSupport.h"
#include "ZYLVmoGenerateIdxBatch.h"

namespace {

using ZYLEnvironmentTest::Entries;
using ZYLEnvironmentTest::EntriesOf;

// One text to split and the segments expected from it, in their order. The list may be empty: a
// text of separators only still produces a list, just one without entries.
struct SplitCase {
    const char* name;
    const char* text;
    Entries entries;
};

// Test names show the case's name, not the bytes of the case.
void PrintTo(const SplitCase& tested, std::ostream* out) {
    *out << tested.name;
}

class GetPathsListSplit : public testing::TestWithParam<SplitCase> {};

TEST_P(GetPathsListSplit, KeepsTheNonEmptySegmentsAsTheyStand) {
    // Starts as null, so the assertion below proves that the call itself made the list.
    ZYLListValZYLUnicodeString* list = nullptr;
    GetPathsList(GetParam().text, &list);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(EntriesOf(*list), GetParam().entries);
    // GetPathsList hands over a list made with new, and the caller has to delete it.
    delete list;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, GetPathsListSplit,
    testing::Values(SplitCase{"OneSeparator", ";", {}}, SplitCase{"OnlySeparators", ";;;", {}},
                    SplitCase{"OneEntry", R"(C:\A)", {R"(C:\A)"}},
                    SplitCase{"TwoEntries", R"(C:\A;D:\B)", {R"(C:\A)", R"(D:\B)"}},
                    SplitCase{"TrailingSeparator", R"(C:\A;)", {R"(C:\A)"}},
                    SplitCase{
                        "LeadingAndDoubledSeparators", R"(;C:\A;;D:\B)", {R"(C:\A)", R"(D:\B)"}},
                    SplitCase{"RepeatedEntry", R"(C:\A;C:\A)", {R"(C:\A)", R"(C:\A)"}},
                    // Neither trimmed nor normalised.
                    SplitCase{"TakenAsTheyStand", R"( C:\A ; d:/b\)", {R"( C:\A )", R"( d:/b\)"}},
                    SplitCase{"NonAscii", "/tmp/caf\xC3\xA9;;/x", {"/tmp/caf\xC3\xA9", "/x"}}),
    [](const auto& tested) { return std::string(tested.param.name); });

// Unlike a text of separators, an empty text makes no list at all, so a caller must be ready for
// the pointer to stay as it was.
TEST(GetPathsList, EmptyTextWritesNothing) {
    ZYLListValZYLUnicodeString* list = nullptr;
    GetPathsList("", &list);
    EXPECT_EQ(list, nullptr);
    // A default-constructed string counts as empty too.
    GetPathsList(ZYLUnicodeString(), &list);
    EXPECT_EQ(list, nullptr);
}

TEST(GetPathsList, NullDestinationIsIgnored) {
    GetPathsList(R"(C:\A;D:\B)", nullptr);  // must neither crash nor leak
}

TEST(GetPathsList, LongListIsSplitWhole) {
    std::string text;
    Entries expected;
    for (int i = 0; i < 5000; ++i) {
        expected.push_back("/data/dir" + std::to_string(i));
        // Every seventh entry, starting with the first, is followed by a doubled separator. That
        // puts 715 empty segments into the text, and none of them may show up among the 5000
        // entries.
        text += expected.back() + (i % 7 == 0 ? ";;" : ";");
    }
    ZYLListValZYLUnicodeString* list = nullptr;
    GetPathsList(text.c_str(), &list);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(EntriesOf(*list), expected);
    delete list;
}

}  // namespace
